/*
 * Any one of the three facts can make the page unseen.
 */
#include "window_visibility.h"

namespace shell {

bool page_is_seen(const ToplevelSight& sight) {
  return sight.viewable && !sight.iconified && !sight.fully_obscured;
}

}  // namespace shell
