#include "shell/permission_catalogue.h"

#include <string>

#include "command_names.h"

namespace shell {

std::vector<Permission> permission_catalogue() {
  std::vector<Permission> out;
  Permission core_default{
      "core:default", "Default permissions of the shell's core modules", {}, {}, {}};
  for (const CommandModule& m : command_modules()) {
    const std::string module(m.module);
    for (std::string_view c : m.commands) {
      const std::string command = module + ":" + std::string(c);
      out.push_back(Permission{module + ":allow-" + std::string(c),
                               "Allows the " + command + " command",
                               {command},
                               {},
                               {}});
      out.push_back(Permission{module + ":deny-" + std::string(c),
                               "Denies the " + command + " command",
                               {},
                               {command},
                               {}});
    }
    Permission set{
        module + ":default", "Default permissions of the " + module + " module", {}, {}, {}};
    for (std::string_view c : m.defaults)
      set.permissions.push_back(module + ":allow-" + std::string(c));
    if (m.core) core_default.permissions.push_back(set.identifier);
    out.push_back(std::move(set));
  }
  out.push_back(std::move(core_default));
  return out;
}

}  // namespace shell
