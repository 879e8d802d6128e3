// Where the window-state file lives on Linux: $XDG_CONFIG_HOME/<identifier>/.window-state.json,
// $XDG_CONFIG_HOME defaulting to ~/.config.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace shell::window_state {

inline constexpr std::string_view window_state_file_name = ".window-state.json";

// From this process's environment (and the password database when $HOME is unset). nullopt when
// no home is known or `identifier` is not a single folder name.
std::optional<std::filesystem::path> window_state_file_path(std::string_view identifier);

// The same from given values: $XDG_CONFIG_HOME counts only when absolute, as the XDG base
// directory rules say; `home` must be absolute. Either may be null.
std::optional<std::filesystem::path> window_state_file_path(std::string_view identifier,
                                                            const char* xdg_config_home,
                                                            const char* home);

}  // namespace shell::window_state
