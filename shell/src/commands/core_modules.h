// Handlers of the shell's own bridge commands (app, event, path, webview, window). They are real:
// a grant that lets one through makes it act.
#pragma once

#include <memory>

#include "command_table.h"

namespace shell {

class AppState;

void add_core_commands(CommandTable& table, std::weak_ptr<AppState> state);

}  // namespace shell
