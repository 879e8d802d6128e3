// The vocabulary of page permissions, generated from the command modules the shell registers: an
// allow- and a deny- permission for every command, a "<module>:default" set per module and
// "core:default" over the core modules. Grants (AppConfig::capabilities) name these identifiers.
#pragma once

#include <span>
#include <vector>

#include "shell/app_config.h"
#include "shell/command.h"

namespace shell {

std::vector<Permission> permission_catalogue(std::span<const CommandModule> modules);

// The services' commands grouped into modules by the prefix of their names, in the order they
// first appear.
std::vector<CommandModule> modules_of(std::vector<Command> commands);

}  // namespace shell
