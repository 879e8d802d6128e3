#include "window_state/window_state_path.h"

#include <string>

#include "app_config_dir.h"

namespace shell::window_state {

std::optional<std::filesystem::path> window_state_file_path(std::string_view identifier) {
  auto folder = app_config_dir(identifier);
  if (!folder) return std::nullopt;
  return *folder / std::string(kWindowStateFileName);
}

}  // namespace shell::window_state
