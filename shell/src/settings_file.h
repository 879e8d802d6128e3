// Small remembered settings (zoom level, permission answers), each a JSON file in the
// application's configuration folder beside the window state, replaced atomically like it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/result.h"

namespace shell {

// <configuration folder>/<identifier>/<name>; nullopt when no folder is known.
std::optional<std::filesystem::path> settings_file_path(std::string_view identifier,
                                                        std::string_view name);
// The file's text; nullopt when it is missing, unreadable or implausibly large.
std::optional<std::string> read_settings_file(const std::filesystem::path& path);
Result<void> write_settings_file(const std::filesystem::path& path, std::string_view text);

}  // namespace shell
