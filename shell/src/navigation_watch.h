// A navigation that the program asked for (a deep link, a reload) is watched until the page's
// content process shows that it took it. A process stuck in a script loop never does: after a
// few seconds the navigation is overdue, and the caller loads it in a fresh process. Pure.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace shell {

class NavigationWatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kPatience = std::chrono::seconds(3);
  // How long a process that the engine still reports as responsive may take (a busy machine
  // starting a new process is slow, not stuck).
  static constexpr Clock::duration kLongestPatience = 3 * kPatience;

  // The program asked the view to load `href` at `now`; replaces any earlier watch.
  void asked(std::string href, Clock::time_point now);
  // The content process started a main-frame load: it is responding.
  void responded() noexcept { watched_.reset(); }
  // The URL to load in a fresh process, once `kPatience` passed without a response while the
  // engine reports the process unresponsive, or `kLongestPatience` passed in any case; it is
  // handed out once. Until then the watch goes on.
  std::optional<std::string> take_overdue(Clock::time_point now, bool engine_says_responsive);
  bool watching() const noexcept { return watched_.has_value(); }

 private:
  struct Watched {
    std::string href;
    Clock::time_point since;
  };
  std::optional<Watched> watched_;
};

}  // namespace shell
