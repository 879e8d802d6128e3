/*
 * Feeds made-up time points to a DialogThrottle and checks its verdict for each dialog asked for.
 * A verdict depends on the calls before it, so the steps of a test must stay in time order.
 */
#include "dialog_throttle.h"

#include <gtest/gtest.h>

#include <vector>

namespace shell {
namespace {

using namespace std::chrono_literals;
using V = DialogThrottle::Verdict;

TEST(DialogThrottle, FromTheThirdWithinTenSecondsTheStopIsOffered) {
  const auto t0 = DialogThrottle::Clock::time_point{} + 100s;
  struct Step {
    std::chrono::milliseconds at;
    V verdict;
  };
  // At 39999 ms the call at 30000 is 9999 ms old and still counts, which makes three.
  const std::vector<Step> steps = {
      {0ms, V::show},
      {4000ms, V::show},
      {9000ms, V::show_offering_stop},
      {9500ms, V::show_offering_stop},
      // 10 s after the first, it no longer counts; three remain within the window.
      {10000ms, V::show_offering_stop},
      // A quiet spell: the count starts again.
      {30000ms, V::show},
      {31000ms, V::show},
      {39999ms, V::show_offering_stop},
  };
  DialogThrottle throttle;
  for (const Step& s : steps) {
    EXPECT_EQ(throttle.next(t0 + s.at), s.verdict) << s.at.count() << " ms";
  }
}

TEST(DialogThrottle, AStoppedPageShowsNoneUntilTheNextPage) {
  const auto t0 = DialogThrottle::Clock::time_point{} + 100s;
  DialogThrottle throttle;
  EXPECT_EQ(throttle.next(t0), V::show);
  throttle.stop();
  EXPECT_EQ(throttle.next(t0 + 1s), V::suppress);
  EXPECT_EQ(throttle.next(t0 + 60s), V::suppress);
  // Were the suppressed call at 60 s still counted, the one at 62 s would be the third within ten
  // seconds.
  throttle.new_page();
  EXPECT_EQ(throttle.next(t0 + 61s), V::show);
  EXPECT_EQ(throttle.next(t0 + 62s), V::show);
}

}  // namespace
}  // namespace shell
