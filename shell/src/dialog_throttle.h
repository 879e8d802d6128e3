// How many script dialogs a page may show before the user is offered to stop them, as browsers
// do: a page calling alert() in a loop otherwise keeps the user pressing OK for good. Pure.
#pragma once

#include <chrono>
#include <deque>

namespace shell {

class DialogThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Verdict {
    show,                // an ordinary dialog
    show_offering_stop,  // the third (or later) within the window: offer to stop more
    suppress,            // the user stopped this page's dialogs: dismissed without showing
  };

  // A dialog of the current page asks to be shown at `now`.
  Verdict next(Clock::time_point now);
  // The user chose to stop this page's dialogs.
  void stop() noexcept { stopped_ = true; }
  // A new page: its dialogs are counted afresh.
  void new_page() noexcept {
    stopped_ = false;
    shown_.clear();
  }

  static constexpr Clock::duration kWindow = std::chrono::seconds(10);
  static constexpr std::size_t kOfferFrom = 3;

 private:
  std::deque<Clock::time_point> shown_;
  bool stopped_ = false;
};

}  // namespace shell
