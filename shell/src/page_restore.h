// A refused URL that the engine showed anyway (about:blank and data: documents commit before a
// refusal can reach the engine): how to put back the page that was shown. Pure.
#pragma once

#include <chrono>
#include <deque>
#include <string_view>

namespace shell {

enum class PageRestore { go_back, load_again, nothing };

// `last_allowed`: the last document committed that the hook allowed; `back`: the URL of the
// history entry before the refused one ("" if none).
PageRestore restore_after_refused_commit(std::string_view last_allowed, std::string_view back);

// A main-frame load that failed after its document committed: whether that document stands in
// for a redirect the engine refused to follow (to about:, data:, ...). The engine then shows the
// redirect's own response, an empty page, under the URL that redirected: the failure is a
// policy error for the target, a URL other than the committed one.
// How often a refused page may be put back before the window stops trying: a page that sends
// itself to about:blank on every load was restored ten times a second for good. More than
// kMaxRestores restores within kRestoreWindow: show the stopped-page panel instead.
class RestoreBudget {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kMaxRestores = 3;
  static constexpr Clock::duration kRestoreWindow = std::chrono::seconds(10);

  // A restore is about to happen at `now`: whether it may.
  bool allow(Clock::time_point now);

 private:
  std::deque<Clock::time_point> recent_;
};

bool committed_a_refused_redirect(bool failed_after_commit, bool policy_error,
                                  std::string_view failed_uri, std::string_view committed_uri);

}  // namespace shell
