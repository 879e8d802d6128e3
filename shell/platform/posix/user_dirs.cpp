#include "user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace shell {
namespace {

// XDG base directories: the variable when it holds an absolute path, else the default under HOME.
std::string xdg(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  return user_home_dir() + "/" + fallback;
}

}  // namespace

std::string user_home_dir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return "/";
}

std::string user_config_dir() { return xdg("XDG_CONFIG_HOME", ".config"); }
std::string user_data_dir() { return xdg("XDG_DATA_HOME", ".local/share"); }
std::string user_cache_dir() { return xdg("XDG_CACHE_HOME", ".cache"); }

std::string temp_dir() {
  if (const char* t = std::getenv("TMPDIR"); t != nullptr && t[0] == '/') return t;
  return "/tmp";
}

}  // namespace shell
