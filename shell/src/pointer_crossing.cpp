/*
 * Replaces the position of a normal leave with (-1, -1) when it lies inside the view.
 */
#include "pointer_crossing.h"

namespace shell {

std::optional<LogicalPosition> leave_position_for_page(LeaveKind kind, LogicalPosition at,
                                                       LogicalSize view) {
  if (kind != LeaveKind::normal) return std::nullopt;
  // The far edges count as outside: in a view 800 wide, x = 800 needs no replacement.
  const bool inside = at.x >= 0 && at.y >= 0 && at.x < view.width && at.y < view.height;
  if (!inside) return std::nullopt;
  return LogicalPosition{-1, -1};
}

}  // namespace shell
