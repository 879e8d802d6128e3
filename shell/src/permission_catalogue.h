// The vocabulary of page permissions: an allow- and a deny- permission for every bridge command
// of the shell's core modules (app, event, path, webview, window) and of the deep-link, opener and
// window-state services, a "<module>:default" set per module and "core:default" over the core
// modules. Grants (AppConfig::capabilities) name these identifiers.
#pragma once

#include <vector>

#include "shell/app_config.h"

namespace shell {

std::vector<Permission> permission_catalogue();

}  // namespace shell
