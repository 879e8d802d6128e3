// The window-state decisions' names for the shell's geometry (shell/geometry.h), which needs no
// windowing system.
#pragma once

#include "shell/geometry.h"

namespace shell::window_state {

using Size = LogicalSize;
using Point = LogicalPosition;
using Area = Rect;

}  // namespace shell::window_state
