// Where a page is told the pointer went when it leaves the web view.
#pragma once

#include <optional>

#include "shell/geometry.h"

namespace shell {

enum class LeaveKind {
  normal,    // the pointer is no longer over the view (it moved, or a window went over or away)
  to_child,  // into a window inside the view: the pointer is still over the page
  grab,      // a grab began or ended (a menu, a drag): the pointer has not moved
};

// The view's engine passes a leave on at the position the window system gives. When the pointer
// did not move but the view went from under it (the window minimized, sent to another workspace,
// or covered by a window that opened under the pointer), that position is inside the view, and
// the page takes it for a move onto whatever is there: it keeps a hover it no longer has, and a
// chart under it goes on hit-testing every update while no one sees it. Returns a position
// outside the view for such a leave, and nothing where the given one is right.
std::optional<LogicalPosition> leave_position_for_page(LeaveKind kind, LogicalPosition at,
                                                       LogicalSize view);

}  // namespace shell
