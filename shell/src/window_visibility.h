// Whether a window's page is seen, from what the window system last said about the window.
#pragma once

namespace shell {

// What the window system has told about a top-level window. Where it tells nothing (Wayland
// says nothing of workspaces or of other windows on top), the defaults say "seen".
struct ToplevelSight {
  bool viewable = true;         // mapped by the window manager (false on another workspace)
  bool iconified = false;       // minimized
  bool fully_obscured = false;  // every pixel covered by other windows (X11 without compositing)
};

// True when the user can see some of the window, so its page must draw; false when the page may
// be told it is hidden. A partly covered window is seen.
bool page_is_seen(const ToplevelSight& sight);

}  // namespace shell
