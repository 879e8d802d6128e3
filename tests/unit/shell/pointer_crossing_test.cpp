/*
 * Checks when a pointer leaving the view must be reported to the page as a position outside it.
 * Only a normal leave whose last position is still inside needs this, because that position would
 * look like a pointer still over the page.
 */
#include "pointer_crossing.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(PointerCrossing, ALeaveFromInsideTheViewIsToldAsOutside) {
  struct Case {
    const char* what;
    LeaveKind kind;
    LogicalPosition at;
    std::optional<LogicalPosition> told;
  };
  const LogicalSize view{1920, 1040};
  const LogicalPosition outside{-1, -1};
  // Inside runs from 0 up to but not including the size: 1039.5 is inside a height of 1040, while
  // 1040 is already out.
  const Case cases[] = {
      {"window minimized under the pointer", LeaveKind::normal, {960, 510}, outside},
      {"top-left pixel", LeaveKind::normal, {0, 0}, outside},
      {"last pixel", LeaveKind::normal, {1919.5, 1039.5}, outside},
      {"moved out to the left", LeaveKind::normal, {-3, 400}, std::nullopt},
      {"moved out at the bottom edge", LeaveKind::normal, {500, 1040}, std::nullopt},
      {"moved out to the right", LeaveKind::normal, {1925, 10}, std::nullopt},
      {"into a child window", LeaveKind::to_child, {960, 510}, std::nullopt},
      {"a menu took the pointer", LeaveKind::grab, {960, 510}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = leave_position_for_page(c.kind, c.at, view);
    // Stops on a mismatch, so the expected position is never read when there is none.
    ASSERT_EQ(got.has_value(), c.told.has_value()) << c.what;
    if (got) {
      EXPECT_EQ(*got, *c.told) << c.what;
    }
  }
}

TEST(PointerCrossing, AViewWithNoSizeYetHasNoInside) {
  EXPECT_FALSE(leave_position_for_page(LeaveKind::normal, {0, 0}, {0, 0}));
}

}  // namespace
}  // namespace shell
