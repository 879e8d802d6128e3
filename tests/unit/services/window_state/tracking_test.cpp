#include "window_state/tracking.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace shell::window_state {
namespace {

// Reports as a window system makes them. `normal` is what the window itself says its normal
// bounds are; the tracker must not depend on it when it has seen better.
WindowGeometry shown(LogicalPosition p, LogicalSize s) {
  WindowGeometry o;
  o.position = o.normal_position = p;
  o.inner_size = o.normal_inner_size = s;
  return o;
}
WindowGeometry with_state(WindowGeometry o, bool maximized, bool fullscreen = false,
                          bool minimized = false) {
  o.maximized = maximized;
  o.fullscreen = fullscreen;
  o.minimized = minimized;
  return o;
}
WindowGeometry claiming_normal(WindowGeometry o, LogicalPosition p, LogicalSize s) {
  o.normal_position = p;
  o.normal_inner_size = s;
  return o;
}

const LogicalPosition user_pos{150, 120};
const LogicalSize user_size{1300, 850};
const LogicalPosition screen_origin{0, 0};
const LogicalSize screen{1920, 1061};
const LogicalPosition stale_pos{0, 0};
const LogicalSize stale_size{1440, 900};

WindowState expect(std::uint32_t w, std::uint32_t h, std::int32_t x, std::int32_t y,
                   std::int32_t px, std::int32_t py, bool maximized = false,
                   bool fullscreen = false) {
  return {w, h, x, y, px, py, maximized, true, true, fullscreen};
}

TEST(WindowTracker, KeepsTheNormalBoundsWhicheverOrderTheReportsCome) {
  struct Case {
    const char* what;
    std::vector<WindowGeometry> reports;
    WindowState state;
  };
  const WindowGeometry at_user = shown(user_pos, user_size);
  const std::vector<Case> cases = {
      {"normal", {at_user}, expect(1300, 850, 150, 120, 150, 120)},
      {"moved and resized",
       {at_user, shown({10.4, 20.6}, {1439.5, 899.49})},
       expect(1440, 899, 10, 21, 10, 21)},
      // The maximize's new size comes first and looks like a normal resize; the window's own
      // account of its normal bounds is right here.
      {"maximize: size first, then state",
       {at_user, shown(screen_origin, screen),
        with_state(claiming_normal(shown(screen_origin, screen), user_pos, user_size), true)},
       expect(1300, 850, 150, 120, 0, 0, true)},
      // The state comes first, and the window's account is stale (as GTK's heuristic gets it).
      {"maximize: state first, then size",
       {at_user, with_state(claiming_normal(at_user, stale_pos, stale_size), true),
        with_state(claiming_normal(shown(screen_origin, screen), stale_pos, stale_size), true)},
       expect(1300, 850, 150, 120, 0, 0, true)},
      {"maximize and back",
       {at_user, with_state(shown(screen_origin, screen), true), shown({150, 120}, {1300, 850})},
       expect(1300, 850, 150, 120, 150, 120)},
      {"created maximized: the requested size is the normal one",
       {with_state(claiming_normal(shown(screen_origin, screen), {0, 0}, stale_size), true)},
       expect(1440, 900, 0, 0, 0, 0, true)},
      {"requested bounds reported as normal before the window was mapped maximized",
       {shown(stale_pos, stale_size), shown(screen_origin, screen),
        with_state(shown(screen_origin, screen), true)},
       expect(1440, 900, 0, 0, 0, 0, true)},
      {"full screen on a second monitor",
       {shown({2000, 100}, {1000, 700}), with_state(shown({1920, 0}, {1280, 1024}), false, true)},
       expect(1000, 700, 2000, 100, 1920, 0, false, true)},
      // Windows reports a minimized window far off-screen.
      {"minimized",
       {at_user, with_state(shown({-32000, -32000}, {160, 28}), false, false, true)},
       expect(1300, 850, 150, 120, 150, 120)},
      // X11 keeps the bounds of a minimized window as they were.
      {"minimized, bounds kept",
       {shown({10, 10}, {800, 600}), at_user, with_state(at_user, false, false, true)},
       expect(1300, 850, 150, 120, 150, 120)},
      {"minimized from maximized",
       {at_user, shown(screen_origin, screen), with_state(shown(screen_origin, screen), true),
        with_state(shown(screen_origin, screen), true, false, true)},
       expect(1300, 850, 150, 120, 0, 0, true)},
      {"out of range values are clamped",
       {shown({-1e12, 1e12}, {-5, 1e12})},
       {0, 4294967295u, -2147483647 - 1, 2147483647, -2147483647 - 1, 2147483647, false, true, true,
        false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowTracker tracker;
    EXPECT_FALSE(tracker.state().has_value());
    for (const WindowGeometry& o : c.reports) tracker.observe(o);
    EXPECT_EQ(tracker.state(), c.state);
  }
}

// Wayland gives no position (GTK reports 0,0, or whatever it was last asked for): the position
// recorded is the earlier one, sizes and states are followed as elsewhere.
WindowGeometry unplaced(WindowGeometry o) {
  o.position_known = false;
  return o;
}

TEST(WindowTracker, WithoutPositionsKeepsTheEarlierOneAndFollowsTheRest) {
  struct Case {
    const char* what;
    std::optional<WindowState> earlier;
    std::vector<WindowGeometry> reports;
    WindowState state;
  };
  const WindowState saved = expect(1200, 800, 100, 80, 0, 0, true);
  const std::vector<Case> cases = {
      {"first run: no position at all",
       std::nullopt,
       {unplaced(shown({300, 200}, user_size))},
       expect(1300, 850, 0, 0, 0, 0)},
      {"the saved position stays, the new size is taken",
       saved,
       {unplaced(shown({0, 0}, user_size))},
       expect(1300, 850, 100, 80, 0, 0)},
      {"a position asked for but never given is not taken",
       saved,
       {unplaced(shown({100, 80}, stale_size)), unplaced(shown({0, 0}, user_size))},
       expect(1300, 850, 100, 80, 0, 0)},
      // The maximize's size first, as elsewhere: told apart by size alone.
      {"maximize: size first, then state",
       saved,
       {unplaced(shown({0, 0}, user_size)), unplaced(shown({0, 0}, screen)),
        unplaced(with_state(shown({0, 0}, screen), true))},
       expect(1300, 850, 100, 80, 0, 0, true)},
      {"minimized",
       saved,
       {unplaced(shown({0, 0}, user_size)),
        unplaced(with_state(shown({0, 0}, user_size), false, false, true))},
       expect(1300, 850, 100, 80, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowTracker tracker(c.earlier);
    for (const WindowGeometry& o : c.reports) tracker.observe(o);
    EXPECT_EQ(tracker.state(), c.state);
  }
  // Where positions are known, the earlier state does not count.
  WindowTracker placed(saved);
  placed.observe(shown(user_pos, user_size));
  EXPECT_EQ(placed.state(), expect(1300, 850, 150, 120, 150, 120));
}

TEST(WindowTracker, RecordsVisibilityAndDecorations) {
  WindowTracker tracker;
  WindowGeometry o = shown(user_pos, user_size);
  o.visible = false;
  o.decorated = false;
  tracker.observe(o);
  EXPECT_FALSE(tracker.state()->visible);
  EXPECT_FALSE(tracker.state()->decorated);
}

}  // namespace
}  // namespace shell::window_state
