/*
 * Builds the permission list in one pass over the modules: each command yields an allow and a deny
 * entry, then the module's default set follows, naming its allow entries by identifier. The core
 * set comes last because it collects the identifiers of the core modules' sets on the way.
 */
#include "permission_catalogue.h"

#include <string>
#include <string_view>

namespace shell {

std::vector<Permission> permission_catalogue(std::span<const CommandModule> modules) {
  std::vector<Permission> out;
  Permission core_default{
      "core:default", "Default permissions of the shell's core modules", {}, {}, {}};
  for (const CommandModule& m : modules) {
    const std::string& module = m.name;
    Permission set{
        module + ":default", "Default permissions of the " + module + " module", {}, {}, {}};
    for (const Command& c : m.commands) {
      const std::string& command = c.name;
      // The name must be the module's name, one separator and the rest: "fs:read" in module "fs"
      // leaves "read" and gives "fs:allow-read". With nothing after the module's name substr
      // throws.
      const std::string bare = command.substr(module.size() + 1);
      out.push_back(Permission{
          module + ":allow-" + bare, "Allows the " + command + " command", {command}, {}, {}});
      out.push_back(Permission{
          module + ":deny-" + bare, "Denies the " + command + " command", {}, {command}, {}});
      if (c.in_default_set) set.permissions.push_back(module + ":allow-" + bare);
    }
    // Copied before set is moved into the list below.
    if (m.core) core_default.permissions.push_back(set.identifier);
    out.push_back(std::move(set));
  }
  out.push_back(std::move(core_default));
  return out;
}

std::vector<CommandModule> modules_of(std::vector<Command> commands) {
  std::vector<CommandModule> modules;
  for (Command& c : commands) {
    const std::string_view name = c.name;
    const std::string module(name.substr(0, name.find(':')));
    auto it = modules.begin();
    while (it != modules.end() && it->name != module) ++it;
    // Not core, so a module grouped here stays out of core:default.
    if (it == modules.end()) it = modules.insert(modules.end(), CommandModule{module, {}, false});
    it->commands.push_back(std::move(c));
  }
  return modules;
}

}  // namespace shell
