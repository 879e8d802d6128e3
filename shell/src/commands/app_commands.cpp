#include "commands/core_modules.h"

#include "commands/command_args.h"

namespace shell {

using namespace commands;

CommandModule app_commands() {
  ModuleBuilder m("app");
  m.add("name", [](const CommandContext& c, const json&) -> Result<json> {
    return json(c.app.config().product_name);
  });
  m.add("version", [](const CommandContext& c, const json&) -> Result<json> {
    return json(c.app.config().version);
  });
  m.add("identifier", [](const CommandContext& c, const json&) -> Result<json> {
    return json(c.app.config().identifier);
  });
  return std::move(m).take();
}

}  // namespace shell
