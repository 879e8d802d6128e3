/*
 * Ties the zoom keys to the settings file: after_key() writes the new level, remembered() reads it
 * back. Without a file the keys still work.
 */
#include "zoom_setting.h"

#include "settings_file.h"
#include "zoom_file.h"

namespace shell {

ZoomSetting ZoomSetting::for_app(std::string_view identifier) {
  return ZoomSetting(settings_file_path(identifier, kZoomFileName));
}

std::optional<double> ZoomSetting::remembered() const {
  if (!file_) return std::nullopt;
  auto text = read_settings_file(*file_);
  return text ? parse_zoom_file(*text) : std::nullopt;
}

std::optional<double> ZoomSetting::after_key(KeyAction action, double current) {
  double level = 0;
  switch (action) {
    case KeyAction::zoom_in:
      level = next_zoom_level(current, +1);
      break;
    case KeyAction::zoom_out:
      level = next_zoom_level(current, -1);
      break;
    case KeyAction::zoom_reset:
      level = 1.0;
      break;
    default:
      // Returns before the write, so other actions leave the file alone.
      return std::nullopt;
  }
  level = clamp_zoom_level(level);
  // A failed write is ignored: the zoom still changes but is not remembered.
  if (file_) (void)write_settings_file(*file_, serialize_zoom_file(level));
  return level;
}

}  // namespace shell
