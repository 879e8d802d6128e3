// The page bridge's two scripts, both for the top frame only.
//
// The native message handler exists only in an isolated script world, and only the first script
// runs there. Page scripts cannot reach that world; they talk to it through DOM events on the top
// document, which a cross-origin iframe cannot touch. The second script gives the page its
// (internal) object for that.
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

// Runs in the page's world. `global` is replaced by the statement that also exposes the object
// as a global API when the configuration asks for one.
inline constexpr const char* kPageScriptHead = R"JS((() => {
  if (Object.prototype.hasOwnProperty.call(window, '__orvane_bridge__')) return;
  let next = 1;
  const pending = new Map();
  const listeners = new Map();
  const read = (event) => { try { return JSON.parse(event.detail); } catch (_) { return null; } };
  document.addEventListener('orvane-bridge-reply', (event) => {
    const m = read(event);
    const p = m && pending.get(m.id);
    if (!p) return;
    pending.delete(m.id);
    if (m.ok) p.resolve(m.value); else p.reject(new Error(m.error));
  });
  document.addEventListener('orvane-bridge-event', (event) => {
    const m = read(event);
    const handler = m && listeners.get(m.id);
    if (handler) handler({ event: m.event, id: m.id, payload: m.payload });
  });
  const invoke = (cmd, args) => new Promise((resolve, reject) => {
    const id = next++;
    pending.set(id, { resolve, reject });
    document.dispatchEvent(new CustomEvent('orvane-bridge-request',
      { detail: JSON.stringify({ id, cmd, args: args === undefined ? null : args }) }));
  });
  const listen = (event, handler) =>
    invoke('event:listen', { event }).then((id) => { listeners.set(id, handler); return id; });
  const unlisten = (id) => { listeners.delete(id); return invoke('event:unlisten', { id }); };
  const bridge = Object.freeze({ invoke, listen, unlisten });
  Object.defineProperty(window, '__orvane_bridge__', { value: bridge });
)JS";

inline constexpr const char* kPageScriptGlobalApi =
    "  Object.defineProperty(window, 'orvane', { value: bridge });\n";

inline constexpr const char* kPageScriptTail = "})();\n";

}  // namespace shell::gtk
