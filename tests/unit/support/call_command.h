// Calls one of a service's bridge commands by name, as the bridge does once the gate let it
// through: with the asking window (none: a window that is gone) and the page's origin.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/app.h"
#include "shell/command.h"
#include "shell/service.h"

namespace testing_commands {

inline shell::Result<nlohmann::json> call_command(
    shell::Service& service, shell::AppHandle& app, std::string_view name,
    const nlohmann::json& args,
    shell::Window asking = shell::Window(std::weak_ptr<shell::WindowImpl>{}),
    std::string origin = "app://localhost") {
  for (auto& command : service.commands()) {
    if (command.name == name) {
      shell::CommandContext context{app, std::move(asking), std::move(origin)};
      return command.handler(context, args);
    }
  }
  return shell::Error{"no command " + std::string(name)};
}

}  // namespace testing_commands
