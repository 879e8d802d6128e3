// When the user last acted on a page (a click, a key), so that what a page asks for can be told
// apart from what the user asked for. Pure; the backend notes the input, deciders read it.
#pragma once

#include <chrono>
#include <cstdint>

namespace shell {

class UserActivation {
 public:
  using Clock = std::chrono::steady_clock;

  void note_input(Clock::time_point when) noexcept {
    last_ = when;
    ++serial_;
  }
  // The number of the last input if it came no longer than `window` before `now` (and not after
  // it), else 0. Each input has its own number, so a decider can spend one input once.
  std::uint64_t fresh_input(Clock::time_point now, Clock::duration window) const noexcept {
    if (serial_ == 0 || now < last_ || now - last_ > window) return 0;
    return serial_;
  }

 private:
  Clock::time_point last_{};
  std::uint64_t serial_ = 0;
};

// The activation of this process's pages (main thread only).
UserActivation& user_activation();

}  // namespace shell
