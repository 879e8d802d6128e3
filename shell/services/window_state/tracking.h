// Following a window: from what it reports to what the file records.
#pragma once

#include <optional>

#include "window_state/geometry.h"
#include "window_state/window_state.h"

namespace shell::window_state {

// What the window reports, in logical pixels: the frame position and inner size as shown, and
// the bounds it has when neither maximized nor full-screen.
struct Observed {
  Point position;
  Size inner_size;
  Point normal_position;
  Size normal_inner_size;
  bool maximized = false;
  bool minimized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
};

// The state to record after `now`. A window shown normally gives its bounds as they are. A
// maximized, full-screen or minimized one gives its normal bounds as the window reports them,
// or, when it reports none, the last ones recorded, so the user's size survives a maximize.
// While minimized the shown position means nothing (Windows puts it far off-screen), so the
// previous one is kept.
WindowState next_state(const std::optional<WindowState>& previous, const Observed& now);

}  // namespace shell::window_state
