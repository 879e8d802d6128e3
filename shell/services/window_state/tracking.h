// Following a window: from the reports it makes to what the file records.
#pragma once

#include <optional>

#include "window_state/geometry.h"
#include "window_state/window_state.h"

namespace shell::window_state {

// What the window reports, in logical pixels: the frame position and inner size as shown, and
// the bounds it says it has when neither maximized nor full-screen.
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

// Keeps the window's normal bounds across maximize, full-screen and minimize. Window systems do
// not order a maximize's new size and its state change: when the size comes first, it looks like
// a normal resize. So the tracker keeps the last two normal bounds it saw; while the window is
// maximized (or full screen), the last ones count unless they are the bounds the window has now,
// in which case they were the maximize's and the ones before count. Only without any history
// does it take the normal bounds the window itself reports.
class WindowTracker {
 public:
  void observe(const Observed& now);
  // nullopt before the first report.
  std::optional<WindowState> state() const { return state_; }

 private:
  struct Bounds {
    Point position;
    Size size;
    bool operator==(const Bounds&) const = default;
  };
  std::optional<Bounds> last_normal_;
  std::optional<Bounds> before_last_normal_;
  std::optional<WindowState> state_;
};

}  // namespace shell::window_state
