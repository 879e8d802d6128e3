// One window's gate for downloads: a download starts only from the page's own frame right after
// the user acted, or from the main frame's load that the user's act started (download_rules.h),
// and each act of the user starts one download at most. The engine may ask twice for one
// download (a response to decide, then the download it starts): the second ask of a response
// let through is the same download, not a second one.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "user_activation.h"

namespace shell {

class DownloadGate {
 public:
  // A click or key press this recent may start one download.
  static constexpr std::chrono::seconds kInputWindow{10};

  explicit DownloadGate(const UserActivation& activation = user_activation())
      : activation_(activation) {}

  // The main frame started a load (not a redirect): the input fresh now is what started it, and
  // its response may become a download however long the server takes to send it.
  void main_frame_load_started(UserActivation::Clock::time_point now);

  // A response that the engine would save rather than show, for the frame's URL `uri`:
  // `main_frame` when it is the main frame's own document, `page_allowed` when that URL passed
  // the navigation hook. True when it becomes a download (the input is spent).
  bool response_may_download(std::string_view uri, bool main_frame, bool page_allowed,
                             UserActivation::Clock::time_point now);
  // The engine starts a download of `uri` for the page at `page_uri`: the response let through
  // above, or one no response was decided for (a link with the download attribute, a blob:
  // export), which must come from the page's own origin. True when it may go on.
  bool download_may_start(std::string_view uri, std::string_view page_uri,
                          UserActivation::Clock::time_point now);

 private:
  // The input that may start a download now, or 0.
  std::uint64_t unspent_input(UserActivation::Clock::time_point now) const;

  const UserActivation& activation_;
  std::string permitted_uri_;  // the response just let through, until its download starts
  std::uint64_t spent_input_ = 0;
  std::uint64_t load_input_ = 0;  // the input that started the main frame's current load, or 0
};

}  // namespace shell
