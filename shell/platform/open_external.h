// Opens a URI with the user's default handler for its scheme (GIO on Linux, ShellExecuteW on
// Windows), never through a command shell. Only http, https, mailto and tel URIs are opened.
#pragma once

#include <string_view>

#include "shell/result.h"

namespace shell {

Result<void> open_with_default_handler(std::string_view uri);

// Whether a launch of the default handler may go ahead now, and counts it: one per fresh user
// action (a click, a key press) on a page, and a few in a while without one. Main thread only.
bool launch_permitted();

}  // namespace shell
