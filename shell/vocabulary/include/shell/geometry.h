// Window geometry in logical pixels, with no dependency: what a window reports and what the
// window-state service reasons about are the same types.
#pragma once

namespace shell {

struct LogicalSize {
  double width = 0;
  double height = 0;
  bool operator==(const LogicalSize&) const = default;
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
  bool operator==(const LogicalPosition&) const = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// What a window reports of itself, as the system tells it; the window-state tracker alone
// interprets it. Positions are the frame's top-left corner, sizes the inner (web view) area.
struct WindowGeometry {
  LogicalPosition position;
  LogicalSize inner_size;
  // The bounds the window has when neither maximized, minimized nor full screen, as far as the
  // backend knows them without reading its reports: the system's own account where it keeps one
  // (Windows), else the ones the window was made with or last given. The window-state tracker
  // derives the user's normal bounds from the reports; these count only before it has any.
  LogicalPosition normal_position;
  LogicalSize normal_inner_size;
  // False where the window system does not tell a window where it is (Wayland): both positions
  // then mean nothing, and nothing should be placed at them.
  bool position_known = true;
  bool maximized = false;
  bool minimized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
  // Full screen because the page asked (not remembered for the next run).
  bool fullscreen_by_page = false;
};

}  // namespace shell
