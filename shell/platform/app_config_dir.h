// The application's own configuration folder, where its remembered state and settings live:
// $XDG_CONFIG_HOME/<identifier> on Linux ($XDG_CONFIG_HOME defaulting to ~/.config),
// %APPDATA%\<identifier> on Windows. Each platform implements it (posix/, win32/).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace shell {

// From this process's environment (Linux: and the password database when $HOME is unset).
// nullopt when no home or roaming folder is known or `identifier` is not a single folder name.
std::optional<std::filesystem::path> app_config_dir(std::string_view identifier);

}  // namespace shell
