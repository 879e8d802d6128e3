// The bridge commands that exist, by module: the shell's core modules and the companion
// services. The permission catalogue is generated from this table; the core handlers implement
// exactly the core names.
#pragma once

#include <string_view>
#include <vector>

namespace shell {

struct CommandModule {
  std::string_view module;
  bool core;                               // part of "core:default"
  std::vector<std::string_view> commands;  // without the "<module>:" prefix
  std::vector<std::string_view> defaults;  // the commands of "<module>:default"
};

const std::vector<CommandModule>& command_modules();

}  // namespace shell
