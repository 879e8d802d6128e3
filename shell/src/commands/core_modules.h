// The shell's own bridge command modules (app, event, path, webview, window), one file each.
// Their handlers are real: a grant that lets one through makes it act. What each module
// registers here is also what the permission catalogue is generated from.
#pragma once

#include <memory>
#include <vector>

#include "shell/command.h"

namespace shell {

class AppState;

CommandModule app_commands();
CommandModule event_commands(std::weak_ptr<AppState> state);
CommandModule path_commands();
CommandModule webview_commands();
CommandModule window_commands(std::weak_ptr<AppState> state);

// All of them, in the catalogue's order.
std::vector<CommandModule> core_command_modules(std::weak_ptr<AppState> state);

}  // namespace shell
