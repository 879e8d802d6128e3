// The keys a web-app window answers itself, as browsers' app windows do, and the zoom steps.
#pragma once

#include <optional>

namespace shell {

// The keys that mean something to the window, whatever the keyboard layout calls them.
enum class Key { other, r, f5, plus, minus, zero, f11, q, w, p, left, right };

struct KeyPress {
  Key key = Key::other;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

enum class KeyAction {
  reload,
  reload_bypassing_cache,
  zoom_in,
  zoom_out,
  zoom_reset,
  toggle_fullscreen,
  close,
  back,
  forward,
  print,
};

// Ctrl+R and F5 reload, Ctrl+Shift+R and Ctrl+F5 bypass the cache, Ctrl+plus/minus/0 zoom (with
// or without Shift, which "+" needs on many layouts), F11 toggles full screen, Ctrl+Q and Ctrl+W
// close, Alt+Left/Right go back/forward, Ctrl+P prints. Nothing for every other combination:
// the key goes to the page.
std::optional<KeyAction> action_for_key(const KeyPress& press);

// Zoom levels run in fixed steps from 50 % to 300 %, as in browsers.
inline constexpr double kMinZoomLevel = 0.5;
inline constexpr double kMaxZoomLevel = 3.0;
// The next step above (`direction` > 0) or below `level`; a level between steps goes to the
// nearest step in that direction; the ends stay where they are.
double next_zoom_level(double level, int direction);
// A remembered level made safe to apply: within the range, 1 when it is not a number.
double clamp_zoom_level(double level);

}  // namespace shell
