// The zoom of the web views: the level remembered from earlier runs, and the level a zoom key
// gives, remembered at once (a zoom is rare, and a crash must not lose it). The backend reads and
// sets the engine's level.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "key_actions.h"

namespace shell {

class ZoomSetting {
 public:
  // Kept in `file`; nothing is kept without one.
  explicit ZoomSetting(std::optional<std::filesystem::path> file) : file_(std::move(file)) {}
  // The application's file (settings_file.h).
  static ZoomSetting for_app(std::string_view identifier);

  // The level for a new web view; nullopt keeps the engine's.
  std::optional<double> remembered() const;
  // The level after `action` from the web view's `current` one, remembered; nullopt when the
  // action is no zoom.
  std::optional<double> after_key(KeyAction action, double current);

 private:
  std::optional<std::filesystem::path> file_;
};

}  // namespace shell
