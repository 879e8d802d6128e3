/*
 * Checks the two timing rules for page processes: how often a crash may be answered with a reload,
 * and how long a navigation may go without a response. Both objects keep state between calls and
 * take the current time as an argument. The tests can therefore step right up to a limit without
 * waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "crash_recovery.h"
#include "navigation_watch.h"

namespace shell {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
const Clock::time_point t0 = Clock::time_point{} + 1000s;

TEST(CrashRecovery, ReloadsAtMostOnceAMinuteAndShowsThePanelOtherwise) {
  struct Step {
    Clock::duration at;
    AfterCrash expected;
  };
  // The minute runs from the last reload, not from the last crash: 61s is only 31 seconds after a
  // crash but 61 after the reload. That new reload then makes 62s show the panel.
  const std::vector<Step> steps = {
      {0s, AfterCrash::reload},       // the first crash
      {2s, AfterCrash::show_panel},   // two in a row
      {30s, AfterCrash::show_panel},  // still within the minute of the reload
      {61s, AfterCrash::reload},      // rare again
      {62s, AfterCrash::show_panel}, {200s, AfterCrash::reload},
  };
  CrashRecovery recovery;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::chrono::duration_cast<std::chrono::seconds>(s.at).count());
    EXPECT_EQ(recovery.on_crash(t0 + s.at), s.expected);
  }
}

TEST(NavigationWatch, OverdueOnceWhenThePageDidNotRespondInTime) {
  NavigationWatch watch;
  const auto p = NavigationWatch::kPatience;
  // With nothing asked, there is nothing to be overdue.
  EXPECT_FALSE(watch.take_overdue(t0 + 10s, false));

  watch.asked("https://app.example/a", t0);
  EXPECT_FALSE(watch.take_overdue(t0 + p - 1ms, false));
  EXPECT_EQ(watch.take_overdue(t0 + p, false), "https://app.example/a");
  EXPECT_FALSE(watch.take_overdue(t0 + 60s, false));  // handed out once
  EXPECT_FALSE(watch.watching());

  watch.asked("https://app.example/b", t0);
  watch.responded();
  EXPECT_FALSE(watch.take_overdue(t0 + 60s, false));

  // A later request replaces the earlier one and its clock.
  watch.asked("https://app.example/c", t0);
  watch.asked("https://app.example/d", t0 + 2s);
  // The full patience has passed since the first request but is two seconds short for the second.
  EXPECT_FALSE(watch.take_overdue(t0 + p, false));
  EXPECT_EQ(watch.take_overdue(t0 + 2s + p, false), "https://app.example/d");
}

TEST(NavigationWatch, AProcessTheEngineCallsResponsiveGetsLongerButNotForever) {
  NavigationWatch watch;
  watch.asked("https://app.example/slow", t0);
  // The flag says that the engine still calls the process responsive; it moves the limit from
  // kPatience to kLongestPatience and keeps the watch alive.
  EXPECT_FALSE(watch.take_overdue(t0 + NavigationWatch::kPatience, true));
  EXPECT_TRUE(watch.watching());
  EXPECT_FALSE(watch.take_overdue(t0 + NavigationWatch::kLongestPatience - 1ms, true));
  EXPECT_EQ(watch.take_overdue(t0 + NavigationWatch::kLongestPatience, true),
            "https://app.example/slow");
}

}  // namespace
}  // namespace shell
