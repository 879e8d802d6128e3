// What to apply to a new window from its saved state: pure decisions over the saved entry, the
// monitors' work areas and the window's minimum size.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "shell/geometry.h"
#include "window_state/window_state.h"

namespace shell::window_state {

// The aspects the service saves and restores; all by default.
struct Aspects {
  bool size = true;
  bool position = true;
  bool maximized = true;
  bool visible = true;
  bool decorations = true;
  bool fullscreen = true;
};

// How much of a window must lie on one monitor's work area, in each direction, for its saved
// position to be used (less when the window itself is smaller).
inline constexpr double kMinVisibleExtent = 48;

struct RestorePlan {
  std::optional<LogicalSize> inner_size;    // the normal inner size, at least the minimum
  std::optional<LogicalPosition> position;  // the normal frame position; none: the system places it
  std::optional<bool> maximized;            // none: leave as created
  std::optional<bool> fullscreen;
  std::optional<bool> decorated;
  std::optional<bool> visible;
  bool operator==(const RestorePlan&) const = default;
};

// The saved size is raised to `min_inner` in each direction; a size that stays empty is not
// applied. The saved position is applied only when enough of the window would land on one of
// `work_areas` (none known: not applied). The window is always restored visible, whatever the
// file says (a hidden window could never come back). A maximized or full-screen window still gets
// its normal bounds, so that leaving that state gives the user's size and place.
RestorePlan plan_restore(const WindowState& saved, std::span<const Rect> work_areas,
                         std::optional<LogicalSize> min_inner, const Aspects& aspects = {});

struct RestoreStep {
  enum class Kind {
    set_decorations,
    leave_fullscreen,
    unmaximize,
    set_inner_size,
    set_position,
    maximize,
    enter_fullscreen,
    show,
    hide,
  };
  Kind kind;
  LogicalSize size;       // set_inner_size
  LogicalPosition point;  // set_position
  bool on = false;        // set_decorations
  bool operator==(const RestoreStep&) const = default;
};

// The window calls that carry out `plan`, in order: decorations first (they change the frame);
// the normal bounds on a window taken out of the maximized and full-screen states, so that they
// become its normal bounds; then the saved states; visibility last. Every state the plan holds is
// set explicitly, whatever the window reports now: before a window is mapped, toolkits report
// the state the window manager gave it, not the one requested, and these calls are harmless
// when they change nothing.
std::vector<RestoreStep> restore_steps(const RestorePlan& plan);

}  // namespace shell::window_state
