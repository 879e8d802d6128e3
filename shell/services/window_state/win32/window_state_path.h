// Where the window-state file lives: %APPDATA%\<identifier>\.window-state.json on Windows.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace shell::window_state {

inline constexpr std::string_view window_state_file_name = ".window-state.json";

// nullopt when the roaming folder is unknown or `identifier` is not a single folder name.
std::optional<std::filesystem::path> window_state_file_path(std::string_view identifier);

}  // namespace shell::window_state
