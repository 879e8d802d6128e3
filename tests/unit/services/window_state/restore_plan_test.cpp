/*
 * Checks how a saved window state becomes window calls, in two stages that are tested apart.
 * plan_restore weighs the saved bounds against the monitors and a minimum size and gives a
 * RestorePlan, in which an empty optional means "leave this alone". restore_steps then turns a
 * plan into an ordered list of steps, without looking at monitors or saved state. The step cases
 * compare whole lists, so a changed order or one extra step fails them.
 */
#include "window_state/restore_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell::window_state {
namespace {

using Kind = RestoreStep::Kind;

RestoreStep step(Kind kind) { return {kind, {}, {}, false}; }

// Members in order: width, height, x, y, prev_x, prev_y, maximized, visible, decorated,
// fullscreen. The default size exceeds `minimum`, so cases that use it are judged at the size they
// were saved with.
WindowState at(std::int32_t x, std::int32_t y, std::uint32_t w = 1440, std::uint32_t h = 900) {
  return {w, h, x, y, x, y, false, true, true, false};
}

// A 1920x1080 monitor with a 40 px panel at the bottom, and a 1280x1024 one to its right.
const std::vector<Rect> two_monitors = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
const LogicalSize minimum{1000, 640};

TEST(PlanRestore, PositionOnlyWhereTheWindowCanBeSeen) {
  struct Case {
    const char* what;
    WindowState saved;
    bool applied;
  };
  // At least 48 px of the width have to show. A 1440 px window at x = -1390 ends at 50 and passes;
  // at -1393 it ends at 47 and fails. The right edge is 1920 + 1280 = 3200, so x = 3152 shows 48
  // px and 3153 shows 47. In the last case the window starts where the first area ends and,
  // reaching from x = 100 to 1540, misses the second.
  const std::vector<Case> cases = {
      {"on the first monitor", at(100, 50), true},
      {"on the second monitor", at(2000, 100, 1000, 700), true},
      {"across both", at(1500, 100), true},
      {"mostly off the left edge, 50 px still shown", at(-1390, 100), true},
      {"47 px shown at the left edge", at(-1393, 100), false},
      {"just enough on the right edge", at(3200 - 48, 100), true},
      {"just too little on the right edge", at(3200 - 47, 100), false},
      {"on an unplugged monitor to the left", at(-1920, 0), false},
      {"far away", at(100000, 100000), false},
      {"above every monitor", at(100, -900 - 10), false},
      {"below the second monitor", at(2000, 1024), false},
      {"only under the first monitor's panel gap", at(100, 1040), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RestorePlan plan = plan_restore(c.saved, two_monitors, minimum);
    if (c.applied) {
      ASSERT_TRUE(plan.position.has_value());
      EXPECT_EQ(*plan.position, (LogicalPosition{double(c.saved.x), double(c.saved.y)}));
    } else {
      EXPECT_FALSE(plan.position.has_value());
    }
    EXPECT_EQ(plan.inner_size, (LogicalSize{double(c.saved.width), double(c.saved.height)}));
  }
  // Without known monitors nothing can be checked, so the system places the window.
  EXPECT_FALSE(plan_restore(at(100, 50), {}, minimum).position.has_value());
}

TEST(PlanRestore, SizeIsRaisedToTheMinimum) {
  struct Case {
    WindowState saved;
    std::optional<LogicalSize> min;
    std::optional<LogicalSize> size;
  };
  // Each side is raised by itself: 500x900 becomes 1000x900. With a minimum even 0x0 turns into
  // 1000x640; without one, a single zero side drops the whole size.
  const std::vector<Case> cases = {
      {at(0, 0, 1440, 900), minimum, LogicalSize{1440, 900}},
      {at(0, 0, 500, 900), minimum, LogicalSize{1000, 900}},
      {at(0, 0, 1440, 300), minimum, LogicalSize{1440, 640}},
      {at(0, 0, 0, 0), minimum, LogicalSize{1000, 640}},
      {at(0, 0, 700, 500), std::nullopt, LogicalSize{700, 500}},
      {at(0, 0, 0, 500), std::nullopt, std::nullopt},  // an empty size is not applied
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plan_restore(c.saved, two_monitors, c.min).inner_size, c.size);
  }
  // Visibility is judged with the raised size: 1000 px wide from x = -970 shows 30 px only.
  EXPECT_FALSE(plan_restore(at(-970, 0, 10, 10), two_monitors, minimum).position.has_value());
  // -952 + 1000 leaves 48 px on screen, while the saved 10 px width would end at -942 and show
  // nothing.
  EXPECT_TRUE(plan_restore(at(-952, 0, 10, 10), two_monitors, minimum).position.has_value());
}

TEST(PlanRestore, StatesAndTheAspectsThatAreOff) {
  // Saved hidden: restored shown, or nothing could ever show it again.
  const WindowState saved{1200, 800, 10, 20, 0, 0, true, false, false, true};
  // The position comes from x and y (10, 20), not from prev_x and prev_y, and maximized and
  // fullscreen are both carried over.
  const RestorePlan all = plan_restore(saved, two_monitors, minimum);
  EXPECT_EQ(
      all, (RestorePlan{LogicalSize{1200, 800}, LogicalPosition{10, 20}, true, true, false, true}));

  // An aspect switched off comes out as an empty optional, not as false, which would be an order
  // to undo that state.
  Aspects only_size;
  only_size.position = only_size.maximized = only_size.visible = false;
  only_size.decorations = only_size.fullscreen = false;
  EXPECT_EQ(plan_restore(saved, two_monitors, minimum, only_size),
            (RestorePlan{LogicalSize{1200, 800}, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt}));
}

TEST(RestoreSteps, NormalBoundsOnANormalWindowThenTheStates) {
  struct Case {
    const char* what;
    RestorePlan plan;
    std::vector<RestoreStep> steps;
  };
  const LogicalSize size{1440, 900};
  const LogicalPosition pos{100, 50};
  const RestoreStep resize{Kind::set_inner_size, size, {}, false};
  const RestoreStep move{Kind::set_position, {}, pos, false};
  const RestoreStep decorated{Kind::set_decorations, {}, {}, true};
  const RestoreStep undecorated{Kind::set_decorations, {}, {}, false};
  // Sizing and moving come after leave_fullscreen and unmaximize, so they act on the normal
  // window; a saved maximized or full-screen state is entered after them. Without bounds that
  // detour falls away and each state gets at most one step.
  const std::vector<Case> cases = {
      {"normal",
       {size, pos, false, false, true, true},
       {decorated, step(Kind::leave_fullscreen), step(Kind::unmaximize), resize, move,
        step(Kind::show)}},
      // The window may have been created maximized: its normal bounds are set un-maximized.
      {"maximized: normal bounds, then maximize",
       {size, pos, true, false, true, true},
       {decorated, step(Kind::leave_fullscreen), step(Kind::unmaximize), resize, move,
        step(Kind::maximize), step(Kind::show)}},
      {"placed by the system",
       {size, std::nullopt, false, false, true, true},
       {decorated, step(Kind::leave_fullscreen), step(Kind::unmaximize), resize, step(Kind::show)}},
      {"full screen, undecorated and hidden",
       {size, std::nullopt, false, true, false, false},
       {undecorated, step(Kind::leave_fullscreen), step(Kind::unmaximize), resize,
        step(Kind::enter_fullscreen), step(Kind::hide)}},
      {"no bounds: the states alone",
       {std::nullopt, std::nullopt, true, false, true, true},
       {decorated, step(Kind::maximize), step(Kind::leave_fullscreen), step(Kind::show)}},
      {"only 'not maximized'",
       {std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt},
       {step(Kind::unmaximize)}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(restore_steps(c.plan), c.steps);
  }
}

}  // namespace
}  // namespace shell::window_state
