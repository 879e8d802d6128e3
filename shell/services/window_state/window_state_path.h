// Where the window-state file lives: $XDG_CONFIG_HOME/<identifier>/.window-state.json on Linux
// ($XDG_CONFIG_HOME defaulting to ~/.config), %APPDATA%\<identifier>\.window-state.json on
// Windows. Each platform implements it (posix/, win32/).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace shell::window_state {

inline constexpr std::string_view window_state_file_name = ".window-state.json";

// From this process's environment (Linux: and the password database when $HOME is unset).
// nullopt when no home or roaming folder is known or `identifier` is not a single folder name.
std::optional<std::filesystem::path> window_state_file_path(std::string_view identifier);

}  // namespace shell::window_state
