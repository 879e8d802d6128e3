// What the core command handlers share: reading arguments, naming the target window, and
// turning a window operation's result into the page's answer.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "shell/app.h"
#include "shell/command.h"

namespace shell::commands {

using nlohmann::json;

inline Result<json> done(const Result<void>& r) {
  if (!r) return r.error();
  return json(nullptr);
}

// The window a command acts on: the one named by "label", else the asking page's window.
inline Result<Window> target(const CommandContext& ctx, const json& args) {
  if (args.is_object() && args.contains("label")) {
    if (!args["label"].is_string()) return Error{"label must be a string"};
    if (auto w = ctx.app.get_window(args["label"].get<std::string>())) return *w;
    return Error{"no window labelled " + args["label"].get<std::string>()};
  }
  return ctx.window;
}

template <class T>
Result<T> arg(const json& args, const char* name) {
  if (!args.is_object() || !args.contains(name))
    return Error{std::string("missing argument ") + name};
  try {
    return args[name].get<T>();
  } catch (const json::exception&) {
    return Error{std::string("argument ") + name + " has the wrong type"};
  }
}

// Collects one core module's commands: add() for those its "<module>:default" set grants,
// add_outside_default() for the others.
class ModuleBuilder {
 public:
  explicit ModuleBuilder(std::string module) : module_{std::move(module), {}, true} {}
  void add(std::string_view command, CommandHandler handler) {
    push(command, std::move(handler), true);
  }
  void add_outside_default(std::string_view command, CommandHandler handler) {
    push(command, std::move(handler), false);
  }
  CommandModule take() && { return std::move(module_); }

 private:
  void push(std::string_view command, CommandHandler handler, bool in_default) {
    module_.commands.push_back(
        Command{module_.name + ":" + std::string(command), {}, std::move(handler), in_default});
  }
  CommandModule module_;
};

}  // namespace shell::commands
