// The page bridge as every backend has it: the one script that gives the page its (internal)
// object, and the checks on each request before a command runs. Only the transport differs per
// engine, and the backend supplies it: how a request leaves the page, how its reply and the
// events the page listens to come back.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backend_host.h"
#include "shell/result.h"
#include "window_impl.h"

namespace shell {

// A backend's part of the page script, JavaScript statements inside its function.
struct BridgeTransport {
  // Returns early where the page is to get no bridge (empty: everywhere it runs).
  std::string_view guard;
  // Defines `send(request)` for a request {id, cmd, args}, and hands each reply {id, ok, value |
  // error} to `reply(message)` and each event for a listener {event, id, payload} to
  // `deliver(message)`.
  std::string_view wiring;
};

// The page's script: `window.__orvane_bridge__` {invoke, listen, unlisten}, and the same object
// as `window.orvane` when the configuration asks for a global API. For the top frame only.
std::string bridge_page_script(const BridgeTransport& transport, bool global_api);

// A page asked for a command with `message` {cmd, args}. `sender_origin` is the origin of the
// document that sent it, as the engine or the isolated world reports it; it must be the origin of
// the page the view has committed (`committed_uri`), so a document that is already being replaced
// reaches nothing. The command's answer, or the error the page's promise rejects with.
Result<nlohmann::json> answer_bridge_request(BackendHost& host,
                                             const std::shared_ptr<WindowImpl>& window,
                                             const nlohmann::json& message,
                                             std::string_view sender_origin,
                                             std::string_view committed_uri);

}  // namespace shell
