#include "commands/core_modules.h"

namespace shell {

std::vector<CommandModule> core_command_modules(std::weak_ptr<AppState> state) {
  std::vector<CommandModule> modules;
  modules.push_back(app_commands());
  modules.push_back(event_commands(state));
  modules.push_back(path_commands());
  modules.push_back(webview_commands());
  modules.push_back(window_commands(std::move(state)));
  return modules;
}

}  // namespace shell
