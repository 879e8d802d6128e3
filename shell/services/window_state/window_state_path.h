// Where the window-state file lives: .window-state.json in the application's configuration
// folder (app_config_dir.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace shell::window_state {

inline constexpr std::string_view kWindowStateFileName = ".window-state.json";

// nullopt when the application has no configuration folder (app_config_dir).
std::optional<std::filesystem::path> window_state_file_path(std::string_view identifier);

}  // namespace shell::window_state
