// The window-state file: one JSON object, a member per window label, each an object of the ten
// members "width", "height", "x", "y", "prev_x", "prev_y", "maximized", "visible", "decorated",
// "fullscreen" in that order.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "window_state/window_state.h"

namespace shell::window_state {

// nullopt when the text is not one JSON object (no saved state at all). Within the object, an
// entry whose value is not an object, lacks one of the ten members, has one of the wrong JSON
// type (booleans only as true/false, numbers only as integers) or a number outside its 32-bit
// range is left out; the others are kept. Members beyond the ten are ignored.
std::optional<WindowStates> parse_state_file(std::string_view text);

// Indented (two spaces) JSON with the members in their order, ending in a newline.
std::string serialize_state_file(const WindowStates& states);

}  // namespace shell::window_state
