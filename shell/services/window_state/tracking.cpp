#include "window_state/tracking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace shell::window_state {
namespace {

template <class Int>
Int to_int(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
  return static_cast<Int>(std::round(std::clamp(v, lo, hi)));
}

bool known(Size s) { return s.width > 0 && s.height > 0; }

}  // namespace

WindowState next_state(const std::optional<WindowState>& previous, const Observed& now) {
  WindowState s;
  const bool normal = !now.maximized && !now.fullscreen && !now.minimized;
  const auto record = [&s](Point at, Size size) {
    s.width = to_int<std::uint32_t>(size.width);
    s.height = to_int<std::uint32_t>(size.height);
    s.x = to_int<std::int32_t>(at.x);
    s.y = to_int<std::int32_t>(at.y);
  };
  if (normal) {
    record(now.position, now.inner_size);
  } else if (known(now.normal_inner_size)) {
    record(now.normal_position, now.normal_inner_size);
  } else if (previous) {
    s.width = previous->width;
    s.height = previous->height;
    s.x = previous->x;
    s.y = previous->y;
  } else {
    record(now.position, now.inner_size);  // nothing better is known
  }
  if (now.minimized) {
    s.prev_x = previous ? previous->prev_x : s.x;
    s.prev_y = previous ? previous->prev_y : s.y;
  } else {
    s.prev_x = to_int<std::int32_t>(now.position.x);
    s.prev_y = to_int<std::int32_t>(now.position.y);
  }
  s.maximized = now.maximized;
  s.fullscreen = now.fullscreen;
  s.visible = now.visible;
  s.decorated = now.decorated;
  return s;
}

}  // namespace shell::window_state
