// Bridge commands: what a page may ask the native side to do, if a grant allows it.
#pragma once

#include <functional>
#include <string>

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

// Names are "<module>:<command>", e.g. "window:minimize", "deep-link:get-current".
struct Command {
  std::string name;
  std::string description;
  CommandHandler handler;
};

}  // namespace shell
