// What to do when the page's content process ends without being asked to: load the page again
// by itself while that is rare, otherwise stop and let the user choose. Pure.
#pragma once

#include <chrono>
#include <optional>

namespace shell {

enum class AfterCrash { reload, show_panel };

class CrashRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  // At most one automatic reload in this long.
  static constexpr Clock::duration kReloadInterval = std::chrono::minutes(1);

  // The content process ended (crash, memory limit) at `now`.
  AfterCrash on_crash(Clock::time_point now);

 private:
  std::optional<Clock::time_point> last_reload_;
};

}  // namespace shell
