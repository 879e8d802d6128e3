/*
 * Checks which combinations of mapped, minimized and covered count as the page being seen.
 */
#include "window_visibility.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(WindowVisibility, SeenOnlyWhenMappedNotMinimizedAndNotWhollyCovered) {
  struct Case {
    const char* what;
    // An empty `{}` counts as seen while three times false does not, so the defaults of
    // ToplevelSight must describe a window on screen.
    ToplevelSight sight;
    bool seen;
  };
  const Case cases[] = {
      {"nothing said (Wayland, or before the first event)", {}, true},
      {"on screen, partly covered", {true, false, false}, true},
      {"wholly covered", {true, false, true}, false},
      {"minimized", {false, true, false}, false},
      {"minimized, the window manager keeping it mapped", {true, true, false}, false},
      {"on another workspace", {false, false, false}, false},
      {"covered, then sent to another workspace", {false, false, true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(page_is_seen(c.sight), c.seen) << c.what;
}

}  // namespace
}  // namespace shell
