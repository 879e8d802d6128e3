// The Linux location of the application's configuration folder, also from given values (for
// tests).
#pragma once

#include "app_config_dir.h"

namespace shell {

// $XDG_CONFIG_HOME counts only when absolute, as the XDG base directory rules say; `home` must be
// absolute. Either may be null.
std::optional<std::filesystem::path> app_config_dir(std::string_view identifier,
                                                    const char* xdg_config_home, const char* home);

}  // namespace shell
