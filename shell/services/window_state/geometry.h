// Plain geometry in logical pixels, so the window-state decisions need no windowing system.
#pragma once

namespace shell::window_state {

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Area {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

}  // namespace shell::window_state
