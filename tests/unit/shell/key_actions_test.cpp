/*
 * Checks the mapping from key presses to window actions and the arithmetic of the zoom levels.
 * Both are pure functions, so each row stands alone. A press without an action yields nullopt,
 * which leaves the key to the page.
 */
#include "key_actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace shell {
namespace {

TEST(KeyActions, WhatEachCombinationDoes) {
  using A = KeyAction;
  struct Case {
    KeyPress press;  // key, ctrl, shift, alt
    std::optional<KeyAction> action;
  };
  // Modifiers must match exactly: Ctrl+R reloads, but Ctrl+Alt+R does not. The plus key is the
  // exception, as it accepts Shift with Ctrl.
  const Case cases[] = {
      {{Key::r, true, false, false}, A::reload},
      {{Key::f5, false, false, false}, A::reload},
      {{Key::r, true, true, false}, A::reload_bypassing_cache},
      {{Key::f5, true, false, false}, A::reload_bypassing_cache},
      {{Key::plus, true, false, false}, A::zoom_in},
      {{Key::plus, true, true, false}, A::zoom_in},  // "+" is Shift+"=" on many layouts
      {{Key::minus, true, false, false}, A::zoom_out},
      {{Key::zero, true, false, false}, A::zoom_reset},
      {{Key::f11, false, false, false}, A::toggle_fullscreen},
      {{Key::q, true, false, false}, A::close},
      {{Key::w, true, false, false}, A::close},
      {{Key::left, false, false, true}, A::back},
      {{Key::right, false, false, true}, A::forward},
      {{Key::p, true, false, false}, A::print},
      // The same keys otherwise go to the page.
      {{Key::r, false, false, false}, std::nullopt},
      {{Key::r, true, false, true}, std::nullopt},
      {{Key::f5, false, true, false}, std::nullopt},
      {{Key::plus, false, false, false}, std::nullopt},
      {{Key::zero, true, true, false}, std::nullopt},
      {{Key::f11, true, false, false}, std::nullopt},
      {{Key::q, false, false, false}, std::nullopt},
      {{Key::w, true, true, false}, std::nullopt},
      {{Key::left, false, false, false}, std::nullopt},  // the caret in a text field
      {{Key::left, true, false, true}, std::nullopt},
      {{Key::p, true, true, false}, std::nullopt},
      {{Key::other, true, false, false}, std::nullopt},
  };
  for (const Case& c : cases) {
    // The key is cast to int so that a failure message can print it.
    EXPECT_EQ(action_for_key(c.press), c.action)
        << int(c.press.key) << " ctrl=" << c.press.ctrl << " shift=" << c.press.shift
        << " alt=" << c.press.alt;
  }
}

TEST(KeyActions, ZoomSteps) {
  struct Case {
    double level;
    int direction;
    double next;
  };
  // A level between two steps moves to the nearest step in the given direction, so 1.3 goes up to
  // 1.5 or down to 1.25. At either end the level stays put. A level outside the range is first
  // brought to its nearest end: 9.0 becomes 3.0 and then steps down to 2.5.
  const Case cases[] = {
      {1.0, +1, 1.1},   {1.1, +1, 1.25}, {1.25, -1, 1.1}, {1.0, -1, 0.9},
      {0.5, -1, 0.5},   {3.0, +1, 3.0},  {1.3, +1, 1.5},  {1.3, -1, 1.25},
      {0.67, +1, 0.75}, {0.1, +1, 0.67},  // raised to the range first
      {9.0, -1, 2.5},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(next_zoom_level(c.level, c.direction), c.next)
        << c.level << " " << c.direction;
  }
  // NaN and infinity carry no usable level, so they give 1.0 and infinity is not clamped to the
  // upper end as a large finite number would be.
  EXPECT_DOUBLE_EQ(clamp_zoom_level(std::numeric_limits<double>::quiet_NaN()), 1.0);
  EXPECT_DOUBLE_EQ(clamp_zoom_level(std::numeric_limits<double>::infinity()), 1.0);
  EXPECT_DOUBLE_EQ(clamp_zoom_level(0.0), 0.5);
  EXPECT_DOUBLE_EQ(clamp_zoom_level(1.25), 1.25);
}

}  // namespace
}  // namespace shell
