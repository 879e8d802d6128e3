// The window's minimum inner size, as far as the monitor allows it.
#pragma once

#include "shell/window.h"

namespace shell {

// `wanted`, lowered in each direction where the window (its inner area plus the window
// manager's `frame`) would not fit on `work_area`: a minimum larger than the screen (a large
// minimum at scale 2) makes the window manager show it larger than the screen, even maximized.
// Never below 1 × 1.
LogicalSize clamp_minimum_to_work_area(LogicalSize wanted, const Rect& work_area,
                                       LogicalSize frame);

}  // namespace shell
