#include "launch_budget.h"

#include "open_external.h"
#include "user_activation.h"

namespace shell {

bool LaunchBudget::allow(Clock::time_point now, std::uint64_t fresh_input) {
  if (fresh_input != 0) {
    // One user action, one launch: the rest that it set off are the page's, and dropped.
    if (fresh_input == spent_input_) return false;
    spent_input_ = fresh_input;
    return true;
  }
  while (!unprompted_.empty() && now - unprompted_.front() >= kUnpromptedPeriod) {
    unprompted_.pop_front();
  }
  if (unprompted_.size() >= kUnpromptedLaunches) return false;
  unprompted_.push_back(now);
  return true;
}

bool launch_permitted() {
  static LaunchBudget budget;
  const auto now = LaunchBudget::Clock::now();
  return budget.allow(now, user_activation().fresh_input(now, LaunchBudget::kGestureWindow));
}

}  // namespace shell
