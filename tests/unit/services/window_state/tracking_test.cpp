#include "window_state/tracking.h"

#include <gtest/gtest.h>

#include <vector>

namespace shell::window_state {
namespace {

Observed normal_at(Point p, Size s) {
  Observed o;
  o.position = o.normal_position = p;
  o.inner_size = o.normal_inner_size = s;
  return o;
}

TEST(NextState, KeepsTheNormalBoundsThroughMaximizeAndMinimize) {
  const WindowState before{1200, 800, 100, 50, 100, 50, false, true, true, false};

  struct Case {
    const char* what;
    Observed now;
    std::optional<WindowState> previous;
    WindowState expected;
  };
  Observed maximized = normal_at({0, 0}, {1920, 1003});
  maximized.maximized = true;
  maximized.normal_position = {100, 50};
  maximized.normal_inner_size = {1200, 800};

  Observed maximized_unknown_normal = maximized;
  maximized_unknown_normal.normal_inner_size = {};
  maximized_unknown_normal.normal_position = {};

  Observed fullscreen_second_monitor = normal_at({1920, 0}, {1280, 1024});
  fullscreen_second_monitor.fullscreen = true;
  fullscreen_second_monitor.decorated = false;
  fullscreen_second_monitor.normal_position = {2000, 100};
  fullscreen_second_monitor.normal_inner_size = {1000, 700};

  // Windows reports a minimized window far off-screen.
  Observed minimized = normal_at({-32000, -32000}, {160, 28});
  minimized.minimized = true;
  minimized.normal_position = {100, 50};
  minimized.normal_inner_size = {1200, 800};
  Observed minimized_from_maximized = minimized;
  minimized_from_maximized.maximized = true;
  Observed minimized_unknown_normal = minimized;
  minimized_unknown_normal.normal_inner_size = {};

  Observed hidden = normal_at({10.4, 20.6}, {1439.5, 899.49});
  hidden.visible = false;

  const std::vector<Case> cases = {
      {"normal", normal_at({100, 50}, {1200, 800}), std::nullopt, before},
      {"maximized", maximized, before, {1200, 800, 100, 50, 0, 0, true, true, true, false}},
      {"maximized, the window does not say its normal bounds",
       maximized_unknown_normal,
       before,
       {1200, 800, 100, 50, 0, 0, true, true, true, false}},
      {"maximized from the start, nothing known",
       maximized_unknown_normal,
       std::nullopt,
       {1920, 1003, 0, 0, 0, 0, true, true, true, false}},
      {"full screen on the second monitor",
       fullscreen_second_monitor,
       std::nullopt,
       {1000, 700, 2000, 100, 1920, 0, false, true, false, true}},
      {"minimized", minimized, before, before},
      {"minimized from maximized",
       minimized_from_maximized,
       WindowState{1200, 800, 100, 50, 0, 0, true, true, true, false},
       {1200, 800, 100, 50, 0, 0, true, true, true, false}},
      {"minimized, the window does not say its normal bounds", minimized_unknown_normal, before,
       before},
      {"hidden, fractional pixels rounded",
       hidden,
       std::nullopt,
       {1440, 899, 10, 21, 10, 21, false, false, true, false}},
      {"out of range values are clamped",
       normal_at({-1e12, 1e12}, {-5, 1e12}),
       std::nullopt,
       {0, 4294967295u, -2147483647 - 1, 2147483647, -2147483647 - 1, 2147483647, false, true, true,
        false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(next_state(c.previous, c.now), c.expected);
  }
}

}  // namespace
}  // namespace shell::window_state
