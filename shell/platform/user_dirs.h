// The user's folders, as the platform defines them: the one place the program reads them
// (posix/: the XDG base directories over the home folder; win32/: the known folders).
#pragma once

#include <string>

namespace shell {

// Linux: $XDG_CONFIG_HOME (DATA, CACHE) when absolute, else the default under the home folder.
std::string user_config_dir();
std::string user_data_dir();
std::string user_cache_dir();
// Linux: $HOME when absolute, else the password database's entry of the effective user, else "/".
std::string user_home_dir();
std::string temp_dir();

}  // namespace shell
