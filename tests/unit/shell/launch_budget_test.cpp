#include "launch_budget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace shell {
namespace {

using namespace std::chrono_literals;
using Clock = LaunchBudget::Clock;
const Clock::time_point t0 = Clock::time_point{} + 1000s;

TEST(LaunchBudget, OneLaunchPerUserActionAndAFewWithoutOne) {
  struct Step {
    Clock::duration at;
    std::uint64_t input;  // the fresh input's number, 0 for none
    bool allowed;
  };
  const std::vector<Step> steps = {
      // A click that asks for many windows: the first only.
      {0ms, 1, true},
      {10ms, 1, false},
      {20ms, 1, false},
      // Without a user action: three in five seconds.
      {2s, 0, true},
      {2100ms, 0, true},
      {2200ms, 0, true},
      {2300ms, 0, false},
      {6900ms, 0, false},
      // A new click is a new launch whatever the budget says.
      {7s, 2, true},
      // Five seconds after the first unprompted one, the budget has room again.
      {7100ms, 0, true},
      {7200ms, 0, true},
      {7300ms, 0, true},
      {7400ms, 0, false},
  };
  LaunchBudget budget;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(s.at).count());
    EXPECT_EQ(budget.allow(t0 + s.at, s.input), s.allowed);
  }
}

}  // namespace
}  // namespace shell
