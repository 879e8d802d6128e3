// One window's saved geometry and state, as the window-state file holds it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace shell::window_state {

// All sizes and positions are logical (scale-independent) pixels.
struct WindowState {
  // The normal (restored) inner size: what the window has when it is neither maximized nor
  // full-screen, so un-maximizing after a restore gives the user's size.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // The normal frame position (top-left corner of the frame), likewise.
  std::int32_t x = 0;
  std::int32_t y = 0;
  // The frame position the window was shown at when saved. Equal to x/y for a normal window; for
  // a maximized or full-screen one it is the corner of the monitor it filled. Kept as a record;
  // a restore relies on the normal bounds.
  std::int32_t prev_x = 0;
  std::int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;

  bool operator==(const WindowState&) const = default;
};

// Saved states by window label.
using WindowStates = std::map<std::string, WindowState, std::less<>>;

}  // namespace shell::window_state
