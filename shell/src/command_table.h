// The bridge commands by name, and the one door to them: the permission gate first, then the
// handler. A refusal is the same not-allowed error for a forbidden and for an unknown command.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "access_control.h"
#include "shell/command.h"

namespace shell {

class CommandTable {
 public:
  // A later command of the same name replaces the earlier one.
  void add(Command command);
  const Command* find(std::string_view name) const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

// The error text a page sees for a refused command.
std::string not_allowed_message(std::string_view command);

struct BridgeCall {
  std::string_view webview;
  std::string_view command;
  const nlohmann::json& args;
};

Result<nlohmann::json> dispatch_command(const AccessTable& access, const CommandTable& table,
                                        const CommandContext& context, const BridgeCall& call);

}  // namespace shell
