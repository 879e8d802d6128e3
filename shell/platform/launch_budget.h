// How many times pages may have the default handler (a browser) started: one launch per fresh
// user action, and a few in a while without one; the rest are dropped. Pure.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

namespace shell {

class LaunchBudget {
 public:
  using Clock = std::chrono::steady_clock;
  // A launch this soon after a click or key press belongs to it.
  static constexpr Clock::duration kGestureWindow = std::chrono::milliseconds(1500);
  // Launches without a user action: at most this many in any `kUnpromptedPeriod`.
  static constexpr std::size_t kUnpromptedLaunches = 3;
  static constexpr Clock::duration kUnpromptedPeriod = std::chrono::seconds(5);

  // Whether a launch at `now` may go ahead. `fresh_input`: the number of the user's last input
  // if it came within kGestureWindow, else 0 (UserActivation::fresh_input).
  bool allow(Clock::time_point now, std::uint64_t fresh_input);

 private:
  std::uint64_t spent_input_ = 0;
  std::deque<Clock::time_point> unprompted_;
};

}  // namespace shell
