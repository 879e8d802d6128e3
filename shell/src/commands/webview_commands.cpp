#include "commands/core_modules.h"

#include "commands/command_args.h"

namespace shell {

using namespace commands;

CommandModule webview_commands() {
  ModuleBuilder m("webview");
  m.add("get-url", [](const CommandContext& c, const json&) -> Result<json> {
    Result<std::string> url = c.window.current_url();
    if (!url) return url.error();
    return json(url.value());
  });
  m.add_outside_default("navigate", [](const CommandContext& c, const json& args) -> Result<json> {
    Result<std::string> text = arg<std::string>(args, "url");
    if (!text) return text.error();
    auto url = parse_url(text.value());
    if (!url) return Error{"not a URL: " + text.value()};
    Window w = c.window;
    return done(w.navigate(*url));
  });
  return std::move(m).take();
}

}  // namespace shell
