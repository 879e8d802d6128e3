// The Linux location of the window-state file, also from given values (for tests).
#pragma once

#include "window_state/window_state_path.h"

namespace shell::window_state {

// $XDG_CONFIG_HOME counts only when absolute, as the XDG base directory rules say; `home` must be
// absolute. Either may be null.
std::optional<std::filesystem::path> window_state_file_path(std::string_view identifier,
                                                            const char* xdg_config_home,
                                                            const char* home);

}  // namespace shell::window_state
