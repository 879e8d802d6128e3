// Bridge commands: what a page may ask the native side to do, if a grant allows it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/result.h"
#include "shell/window.h"

namespace shell {

class AppHandle;

struct CommandContext {
  AppHandle& app;
  Window window;       // the window whose page asked
  std::string origin;  // the asking page's origin, "app://localhost" for built-in content
};

using CommandHandler =
    std::function<Result<nlohmann::json>(const CommandContext&, const nlohmann::json& args)>;

// Names are "<module>:<command>", e.g. "window:minimize", "deep-link:get-current". A command is
// declared once, here: the permission catalogue is generated from the commands registered.
struct Command {
  std::string name;
  std::string description;
  CommandHandler handler;
  // Granted by the module's "<module>:default" permission set.
  bool in_default_set = false;
};

// One module's commands, all named "<name>:...". The core modules are the shell's own; their
// default sets make up "core:default".
struct CommandModule {
  std::string name;
  std::vector<Command> commands;
  bool core = false;
};

}  // namespace shell
