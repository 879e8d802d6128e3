/*
 * Drives a WindowOpening through scripted calls and checks what each one tells the toolkit to do.
 * Before open(), show, hide and focus only change what open() will return; after it, each answers
 * whether the toolkit should act now. A second test covers visible(), which changes its source at
 * the same point.
 */
#include "window_opening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

// What services ask of a window before and after open(), and what the toolkit is told.
TEST(WindowOpening, WhatServicesAskBeforeOpenIsWhatOpenDoes) {
  struct Case {
    const char* what;
    bool visible, focused;           // as made
    std::vector<std::string> steps;  // "show", "hide", "focus", "open", "focus shown"
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a plain window", true, true, {"open"}, {"open: show focus"}},
      {"made unfocused", true, false, {"open"}, {"open: show"}},
      {"hidden by a service before open", true, true, {"hide", "open"}, {"-", "open: -"}},
      {"hidden, then shown again", false, false, {"show", "open"}, {"-", "open: show"}},
      {"focus asked before open", true, false, {"focus", "open"}, {"-", "open: show focus"}},
      {"focus of a hidden window waits for it to be shown",
       false,
       false,
       {"open", "focus", "show", "focus shown"},
       {"open: -", "-", "show now", "focus now"}},
      {"after open the toolkit acts at once",
       true,
       true,
       {"open", "hide", "show"},
       {"open: show focus", "hide now", "show now"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowOptions options;
    options.visible = c.visible;
    options.focused = c.focused;
    WindowOpening w(options);
    std::vector<std::string> out;
    // Each known step adds one entry to `out`, so steps and expectations line up by position; a
    // misspelt step adds none and the comparison fails.
    for (const std::string& s : c.steps) {
      if (s == "open") {
        const auto start = w.open();
        out.push_back(std::string("open: ") +
                      (start.show ? (start.focus ? "show focus" : "show") : "-"));
      } else if (s == "show") {
        out.push_back(w.show() ? "show now" : "-");
      } else if (s == "hide") {
        out.push_back(w.hide() ? "hide now" : "-");
      } else if (s == "focus" || s == "focus shown") {
        // The argument is true only for "focus shown". In the row where focus waits, focus(false)
        // gives "-" and, after show(), focus(true) gives "focus now".
        out.push_back(w.focus(s == "focus shown") ? "focus now" : "-");
      }
    }
    EXPECT_EQ(out, c.expected);
  }
}

TEST(WindowOpening, VisibleIsTheRequestBeforeOpenAndTheToolkitsAfter) {
  WindowOptions options;
  WindowOpening w(options);
  (void)w.hide();
  EXPECT_FALSE(w.visible(true));  // a toolkit may call an unmapped window visible
  (void)w.show();
  EXPECT_TRUE(w.visible(false));
  (void)w.open();
  // The last request was show(), yet after open() the toolkit's false is what counts.
  EXPECT_FALSE(w.visible(false));
  EXPECT_TRUE(w.visible(true));
}

}  // namespace
}  // namespace shell
