#include "commands/core_modules.h"

#include "app_state.h"
#include "commands/command_args.h"

namespace shell {
namespace {

using namespace commands;

// Delivers an application notification to a page listener, in the bridge's script world.
std::string page_event_script(ListenerId id, const Event& e) {
  json payload = json::parse(e.payload, nullptr, false);
  if (payload.is_discarded()) payload = e.payload;
  json message{{"id", id}, {"event", e.name}, {"payload", payload}};
  return "window.__orvaneBridgeDeliver && window.__orvaneBridgeDeliver(" + message.dump() + ");";
}

}  // namespace

CommandModule event_commands(std::weak_ptr<AppState> weak) {
  ModuleBuilder m("event");
  m.add("listen", [weak](const CommandContext& c, const json& args) -> Result<json> {
    auto st = weak.lock();
    Result<std::string> name = arg<std::string>(args, "event");
    if (!name) return name.error();
    auto page = st ? st->find_window(c.window.label()) : nullptr;
    if (!page) return Error{"the window is gone"};
    // The listener forwards to the page that asked and ends with that page.
    auto id = std::make_shared<ListenerId>(0);
    *id = st->events.listen(name.value(),
                            [page = std::weak_ptr<WindowImpl>(page), id](const Event& e) {
                              if (auto w = page.lock(); w && w->alive())
                                w->run_bridge_script(page_event_script(*id, e));
                            });
    page->add_page_listener(*id);
    return json(*id);
  });
  m.add("unlisten", [weak](const CommandContext& c, const json& args) -> Result<json> {
    auto st = weak.lock();
    Result<ListenerId> id = arg<ListenerId>(args, "id");
    if (!id) return id.error();
    auto page = st ? st->find_window(c.window.label()) : nullptr;
    // A page removes only its own listeners.
    if (page && page->take_page_listener(id.value())) st->events.unlisten(id.value());
    return json(nullptr);
  });
  m.add("emit", [](const CommandContext& c, const json& args) -> Result<json> {
    Result<std::string> name = arg<std::string>(args, "event");
    if (!name) return name.error();
    json payload = args.is_object() && args.contains("payload") ? args["payload"] : json(nullptr);
    AppHandle app = c.app;
    app.emit(name.value(), payload.dump());
    return json(nullptr);
  });
  return std::move(m).take();
}

}  // namespace shell
