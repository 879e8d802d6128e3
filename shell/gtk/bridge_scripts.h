// The page bridge's two scripts, both for the top frame only.
//
// The native message handler exists only in an isolated script world, and only the first script
// runs there. Page scripts cannot reach that world; they talk to it through DOM events on the top
// document, which a cross-origin iframe cannot touch. The second script gives the page its
// (internal) object for that, over the transport below.
#pragma once

namespace shell::gtk {

inline constexpr const char* kBridgeWorld = "orvane-bridge";
inline constexpr const char* kBridgeHandler = "orvane";

// Runs in kBridgeWorld. Adds the page's real origin, as this world sees the top frame's location.
inline constexpr const char* kBridgeWorldScript = R"JS((() => {
  const post = (message) => window.webkit.messageHandlers.orvane.postMessage(message);
  const send = (type, detail) =>
    document.dispatchEvent(new CustomEvent(type, { detail: JSON.stringify(detail) }));
  document.addEventListener('orvane-bridge-request', (event) => {
    let request;
    try { request = JSON.parse(event.detail); } catch (_) { return; }
    if (!request || typeof request.id !== 'number' || typeof request.cmd !== 'string') return;
    const args = request.args === undefined ? null : request.args;
    post({ cmd: request.cmd, args, origin: location.origin }).then(
      (value) => send('orvane-bridge-reply', { id: request.id, ok: true, value }),
      (error) => send('orvane-bridge-reply',
                      { id: request.id, ok: false, error: String((error && error.message) || error) }));
  });
  window.__orvaneBridgeDeliver = (message) => send('orvane-bridge-event', message);
})();)JS";

// The page's side of that transport (bridge_page.h): requests and replies as DOM events on the
// top document, events for listeners from the bridge world's deliver function.
inline constexpr const char* kPageTransport = R"JS(
  const read = (event) => { try { return JSON.parse(event.detail); } catch (_) { return null; } };
  document.addEventListener('orvane-bridge-reply', (event) => reply(read(event)));
  document.addEventListener('orvane-bridge-event', (event) => deliver(read(event)));
  const send = (request) => document.dispatchEvent(
    new CustomEvent('orvane-bridge-request', { detail: JSON.stringify(request) }));
)JS";

}  // namespace shell::gtk
