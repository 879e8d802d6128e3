/*
 * Maps a key press to an action and carries it out on the KeyTarget. For zoom keys, ZoomSetting
 * works out the new level from the target's current one and stores it before the target applies
 * it.
 */
#include "window_keys.h"

namespace shell {

bool handle_window_key(const KeyPress& press, KeyTarget& target, ZoomSetting& zoom) {
  const std::optional<KeyAction> action = action_for_key(press);
  if (!action) return false;
  switch (*action) {
    case KeyAction::reload:
      target.reload(false);
      break;
    case KeyAction::reload_bypassing_cache:
      target.reload(true);
      break;
    case KeyAction::zoom_in:
    case KeyAction::zoom_out:
    case KeyAction::zoom_reset:
      if (auto level = zoom.after_key(*action, target.zoom_level())) target.set_zoom_level(*level);
      break;
    case KeyAction::toggle_fullscreen:
      target.toggle_fullscreen();
      break;
    case KeyAction::close:
      target.close_as_user();
      break;
    case KeyAction::back:
      target.go_back();
      break;
    case KeyAction::forward:
      target.go_forward();
      break;
    case KeyAction::print:
      target.print();
      break;
  }
  // Taken even when the action changed nothing, such as back without history.
  return true;
}

}  // namespace shell
