/*
 * Maps key presses to window actions by their modifiers, and moves zoom levels along a fixed
 * table. Stepping clamps its input first, so the search starts from a finite level in range. With
 * direction 0 that clamped level is the result.
 */
#include "key_actions.h"

#include <array>
#include <cmath>

namespace shell {
namespace {

// Must stay ascending, from kMinZoomLevel to kMaxZoomLevel: the searches below take the first
// match and fall back on the ends.
constexpr std::array<double, 13> kZoomSteps = {0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                               1.25, 1.5,  1.75, 2.0, 2.5, 3.0};
// Absorbs rounding, so a level a hair off a step counts as that step: 1.0999999 zooms in to 1.25,
// not 1.1.
constexpr double kSameStep = 0.001;

}  // namespace

std::optional<KeyAction> action_for_key(const KeyPress& k) {
  const bool ctrl_only = k.ctrl && !k.shift && !k.alt;
  const bool none = !k.ctrl && !k.shift && !k.alt;
  switch (k.key) {
    case Key::r:
      if (ctrl_only) return KeyAction::reload;
      if (k.ctrl && k.shift && !k.alt) return KeyAction::reload_bypassing_cache;
      break;
    case Key::f5:
      if (none) return KeyAction::reload;
      if (ctrl_only) return KeyAction::reload_bypassing_cache;
      break;
    case Key::plus:
      if (k.ctrl && !k.alt) return KeyAction::zoom_in;
      break;
    case Key::minus:
      if (k.ctrl && !k.alt) return KeyAction::zoom_out;
      break;
    case Key::zero:
      if (ctrl_only) return KeyAction::zoom_reset;
      break;
    case Key::f11:
      if (none) return KeyAction::toggle_fullscreen;
      break;
    case Key::q:
    case Key::w:
      if (ctrl_only) return KeyAction::close;
      break;
    case Key::p:
      if (ctrl_only) return KeyAction::print;
      break;
    case Key::left:
      if (k.alt && !k.ctrl && !k.shift) return KeyAction::back;
      break;
    case Key::right:
      if (k.alt && !k.ctrl && !k.shift) return KeyAction::forward;
      break;
    case Key::other:
      break;
  }
  return std::nullopt;
}

double next_zoom_level(double level, int direction) {
  level = clamp_zoom_level(level);
  if (direction > 0) {
    for (double step : kZoomSteps) {
      if (step > level + kSameStep) return step;
    }
    return kZoomSteps.back();
  }
  if (direction < 0) {
    // Runs from the largest step down, so the first one below is the nearest: 1.2 gives 1.1.
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it) {
      if (*it < level - kSameStep) return *it;
    }
    return kZoomSteps.front();
  }
  return level;
}

double clamp_zoom_level(double level) {
  // NaN fails both comparisons below and would otherwise be returned unchanged.
  if (!std::isfinite(level)) return 1.0;
  if (level < kMinZoomLevel) return kMinZoomLevel;
  if (level > kMaxZoomLevel) return kMaxZoomLevel;
  return level;
}

}  // namespace shell
