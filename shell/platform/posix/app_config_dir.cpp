#include "posix/app_config_dir_posix.h"

#include <string>

#include "user_dirs.h"

namespace shell {
namespace {

// A name that cannot climb out of, or reach past, the configuration folder.
bool is_single_folder_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

bool absolute(const char* p) { return p != nullptr && p[0] == '/'; }

}  // namespace

std::optional<std::filesystem::path> app_config_dir(std::string_view identifier,
                                                    const char* xdg_config_home, const char* home) {
  if (!is_single_folder_name(identifier)) return std::nullopt;
  std::filesystem::path base;
  if (absolute(xdg_config_home)) {
    base = xdg_config_home;
  } else if (absolute(home)) {
    base = std::filesystem::path(home) / ".config";
  } else {
    return std::nullopt;
  }
  return base / std::string(identifier);
}

std::optional<std::filesystem::path> app_config_dir(std::string_view identifier) {
  // The configuration folder as the rest of the program knows it.
  const std::string config = user_config_dir();
  return app_config_dir(identifier, config.c_str(), nullptr);
}

}  // namespace shell
