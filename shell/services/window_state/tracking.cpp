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
  constexpr double kLo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double kHi = static_cast<double>(std::numeric_limits<Int>::max());
  return static_cast<Int>(std::round(std::clamp(v, kLo, kHi)));
}

bool known(LogicalSize s) { return s.width > 0 && s.height > 0; }

}  // namespace

void WindowTracker::observe(const WindowGeometry& reported) {
  WindowGeometry now = reported;
  if (!now.position_known)
    now.position = now.normal_position = {};  // sizes alone tell bounds apart
  const Bounds shown{now.position, now.inner_size};
  const bool normal = !now.maximized && !now.fullscreen && !now.minimized;
  if (normal && shown != last_normal_) {
    before_last_normal_ = last_normal_;
    last_normal_ = shown;
  }

  Bounds bounds = shown;
  if (!normal) {
    // Minimized from the normal state: the last normal bounds are the ones, whatever is shown.
    const bool from_normal = now.minimized && !now.maximized && !now.fullscreen;
    if (last_normal_ && (from_normal || *last_normal_ != shown)) {
      bounds = *last_normal_;
    } else if (before_last_normal_) {
      bounds = *before_last_normal_;  // the last "normal" bounds were the maximize's own
    } else if (known(now.normal_inner_size)) {
      bounds = {now.normal_position, now.normal_inner_size};
    }
  }

  WindowState s;
  s.width = to_int<std::uint32_t>(bounds.size.width);
  s.height = to_int<std::uint32_t>(bounds.size.height);
  s.x = to_int<std::int32_t>(bounds.position.x);
  s.y = to_int<std::int32_t>(bounds.position.y);
  // While minimized the shown position means nothing (Windows puts it far off-screen).
  if (now.minimized) {
    s.prev_x = state_ ? state_->prev_x : s.x;
    s.prev_y = state_ ? state_->prev_y : s.y;
  } else {
    s.prev_x = to_int<std::int32_t>(now.position.x);
    s.prev_y = to_int<std::int32_t>(now.position.y);
  }
  if (!now.position_known) {
    s.x = earlier_ ? earlier_->x : 0;
    s.y = earlier_ ? earlier_->y : 0;
    s.prev_x = earlier_ ? earlier_->prev_x : 0;
    s.prev_y = earlier_ ? earlier_->prev_y : 0;
  }
  s.maximized = now.maximized;
  s.fullscreen = now.fullscreen;
  s.visible = now.visible;
  s.decorated = now.decorated;
  state_ = s;
}

}  // namespace shell::window_state
