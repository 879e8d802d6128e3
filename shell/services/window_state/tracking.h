// Following a window: from the reports it makes to what the file records.
#pragma once

#include <optional>

#include "shell/geometry.h"
#include "window_state/window_state.h"

namespace shell::window_state {

// Keeps the window's normal bounds across maximize, full-screen and minimize. Window systems do
// not order a maximize's new size and its state change: when the size comes first, it looks like
// a normal resize. So the tracker keeps the last two normal bounds it saw; while the window is
// maximized (or full screen), the last ones count unless they are the bounds the window has now,
// in which case they were the maximize's and the ones before count. Only without any history
// does it take the normal bounds the window itself reports. Windows report what the system tells
// them (WindowGeometry); this is the one place that interprets it.
//
// Where the window system gives no position (Wayland), sizes and states are followed as ever and
// the position recorded stays the one of `earlier` (the window's saved state, 0 without one), so
// that a later run where positions exist still finds the user's place.
class WindowTracker {
 public:
  explicit WindowTracker(std::optional<WindowState> earlier = std::nullopt) : earlier_(earlier) {}
  void observe(const WindowGeometry& now);
  // nullopt before the first report.
  std::optional<WindowState> state() const { return state_; }

 private:
  struct Bounds {
    LogicalPosition position;
    LogicalSize size;
    bool operator==(const Bounds&) const = default;
  };
  std::optional<Bounds> last_normal_;
  std::optional<Bounds> before_last_normal_;
  std::optional<WindowState> earlier_;
  std::optional<WindowState> state_;
};

}  // namespace shell::window_state
