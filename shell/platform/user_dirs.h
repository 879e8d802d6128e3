// The user's folders, as the platform defines them.
#pragma once

#include <string>

namespace shell {

std::string user_config_dir();
std::string user_data_dir();
std::string user_cache_dir();
std::string user_home_dir();
std::string temp_dir();

}  // namespace shell
