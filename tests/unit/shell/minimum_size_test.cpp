/*
 * Checks, case by case, that a wished minimum window size is cut to what the work area leaves
 * beside the frame and is otherwise kept.
 */
#include "minimum_size.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(MinimumSize, LoweredOnlyWhereTheWorkAreaIsTooSmall) {
  struct Case {
    const char* what;
    Rect work_area;
    LogicalSize frame;
    LogicalSize minimum;
  };
  const LogicalSize wanted{1000, 640};
  // Width and height are lowered separately: 1093 - 2 still has room for 1000, while 614 - 24 cuts
  // 640 to 590. A negative frame counts as zero, and no side falls below 1.
  const Case cases[] = {
      {"1920x1080 at scale 1", {0, 0, 1920, 1040}, {2, 24}, {1000, 640}},
      {"1920x1080 at scale 2 (960x540 logical, panel)", {0, 0, 960, 520}, {2, 24}, {958, 496}},
      {"1366x768 at scale 1.25", {0, 0, 1093, 614}, {2, 24}, {1000, 590}},
      {"exactly enough", {0, 0, 1002, 664}, {2, 24}, {1000, 640}},
      {"no frame known yet", {0, 0, 960, 540}, {0, 0}, {960, 540}},
      {"tiny screen", {0, 0, 10, 10}, {20, 30}, {1, 1}},
      {"nonsense frame", {0, 0, 960, 540}, {-5, -5}, {960, 540}},
  };
  for (const Case& c : cases) {
    const LogicalSize got = clamp_minimum_to_work_area(wanted, c.work_area, c.frame);
    EXPECT_EQ(got.width, c.minimum.width) << c.what;
    EXPECT_EQ(got.height, c.minimum.height) << c.what;
  }
}

}  // namespace
}  // namespace shell
