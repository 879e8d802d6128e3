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
  const std::vector<Step> steps = {
      {0s, AfterCrash::reload},       // the first crash
      {2s, AfterCrash::show_panel},   // two in a row
      {30s, AfterCrash::show_panel},  // still within the minute of the reload
      {61s, AfterCrash::reload},      // rare again
      {62s, AfterCrash::show_panel},
      {200s, AfterCrash::reload},
  };
  CrashRecovery recovery;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::chrono::duration_cast<std::chrono::seconds>(s.at).count());
    EXPECT_EQ(recovery.on_crash(t0 + s.at), s.expected);
  }
}

TEST(NavigationWatch, OverdueOnceAfterItsPatienceUnlessThePageResponded) {
  NavigationWatch watch;
  EXPECT_FALSE(watch.take_overdue(t0 + 10s));

  watch.asked("https://app.example/a", t0);
  EXPECT_FALSE(watch.take_overdue(t0 + NavigationWatch::patience - 1ms));
  EXPECT_EQ(watch.take_overdue(t0 + NavigationWatch::patience), "https://app.example/a");
  EXPECT_FALSE(watch.take_overdue(t0 + 60s));  // handed out once

  watch.asked("https://app.example/b", t0);
  watch.responded();
  EXPECT_FALSE(watch.take_overdue(t0 + 60s));

  // A later request replaces the earlier one and its clock.
  watch.asked("https://app.example/c", t0);
  watch.asked("https://app.example/d", t0 + 2s);
  EXPECT_FALSE(watch.take_overdue(t0 + NavigationWatch::patience));
  EXPECT_EQ(watch.take_overdue(t0 + 2s + NavigationWatch::patience), "https://app.example/d");
}

}  // namespace
}  // namespace shell
