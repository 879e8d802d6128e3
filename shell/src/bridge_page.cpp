#include "bridge_page.h"

#include "command_table.h"
#include "page_origin.h"

namespace shell {
namespace {

// Before the transport: the book of requests waiting for their reply and of the page's listeners.
constexpr std::string_view kHead = R"JS(
  if (Object.prototype.hasOwnProperty.call(window, '__orvane_bridge__')) return;
  let next = 1;
  const pending = new Map();
  const listeners = new Map();
  const reply = (m) => {
    const p = m && typeof m === 'object' && pending.get(m.id);
    if (!p) return;
    pending.delete(m.id);
    if (m.ok) p.resolve(m.value); else p.reject(new Error(m.error));
  };
  const deliver = (m) => {
    const handler = m && listeners.get(m.id);
    if (handler) handler({ event: m.event, id: m.id, payload: m.payload });
  };
)JS";

// After it: the object the page gets.
constexpr std::string_view kTail = R"JS(
  const invoke = (cmd, args) => new Promise((resolve, reject) => {
    const id = next++;
    pending.set(id, { resolve, reject });
    send({ id, cmd, args: args === undefined ? null : args });
  });
  const listen = (event, handler) =>
    invoke('event:listen', { event }).then((id) => { listeners.set(id, handler); return id; });
  const unlisten = (id) => { listeners.delete(id); return invoke('event:unlisten', { id }); };
  const bridge = Object.freeze({ invoke, listen, unlisten });
  Object.defineProperty(window, '__orvane_bridge__', { value: bridge });
)JS";

constexpr std::string_view kGlobalApi =
    "  Object.defineProperty(window, 'orvane', { value: bridge });\n";

std::string origin_of_uri(std::string_view uri) {
  auto url = parse_url(uri);
  return url ? origin_of(*url) : std::string("null");
}

}  // namespace

std::string bridge_page_script(const BridgeTransport& transport, bool global_api) {
  std::string script = "(() => {\n";
  script += transport.guard;
  script += kHead;
  script += transport.wiring;
  script += kTail;
  if (global_api) script += kGlobalApi;
  script += "})();\n";
  return script;
}

Result<nlohmann::json> answer_bridge_request(BackendHost& host,
                                             const std::shared_ptr<WindowImpl>& window,
                                             const nlohmann::json& message,
                                             std::string_view sender_origin,
                                             std::string_view committed_uri) {
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    return Error{"malformed bridge request"};
  }
  const std::string command = message["cmd"].get<std::string>();
  const nlohmann::json args = message.contains("args") ? message["args"] : nlohmann::json(nullptr);
  // An opaque origin (about:blank, data:) is no page of anyone's.
  const std::string committed = origin_of_uri(committed_uri);
  if (committed == "null" || sender_origin != committed) {
    return Error{not_allowed_message(command)};
  }
  return host.bridge_call(window, committed, command, args);
}

}  // namespace shell
