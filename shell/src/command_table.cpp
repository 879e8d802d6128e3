#include "command_table.h"

namespace shell {

void CommandTable::add(Command command) {
  std::string name = command.name;
  commands_.insert_or_assign(std::move(name), std::move(command));
}

const Command* CommandTable::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::string not_allowed_message(std::string_view command) {
  return "command " + std::string(command) + " not allowed";
}

Result<nlohmann::json> dispatch_command(const AccessTable& access, const CommandTable& table,
                                        const CommandContext& context, const BridgeCall& call) {
  const std::string label = context.window.label();
  if (!is_allowed(access, label, call.webview, context.origin, call.command)) {
    return Error{not_allowed_message(call.command)};
  }
  const Command* command = table.find(call.command);
  if (command == nullptr || !command->handler) return Error{not_allowed_message(call.command)};
  return command->handler(context, call.args);
}

}  // namespace shell
