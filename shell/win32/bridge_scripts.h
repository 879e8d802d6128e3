// The page bridge's script on Windows, for every document (WebView2 has no isolated script
// worlds). Requests go out with window.chrome.webview.postMessage; the program answers each one
// with a web message {id, ok, value | error} for the sender's document. Iframes post to their
// own frame object, which the program does not listen to, so they reach nothing.
#pragma once

namespace shell::win32 {

inline constexpr const char* kPageScriptHead = R"JS((() => {
  if (window !== window.top || !window.chrome || !window.chrome.webview) return;
  if (Object.prototype.hasOwnProperty.call(window, '__orvane_bridge__')) return;
  const webview = window.chrome.webview;
  let next = 1;
  const pending = new Map();
  const listeners = new Map();
  webview.addEventListener('message', (event) => {
    const m = event.data;
    const p = m && typeof m === 'object' && pending.get(m.id);
    if (!p) return;
    pending.delete(m.id);
    if (m.ok) p.resolve(m.value); else p.reject(new Error(m.error));
  });
  Object.defineProperty(window, '__orvaneBridgeDeliver', { value: (m) => {
    const handler = m && listeners.get(m.id);
    if (handler) handler({ event: m.event, id: m.id, payload: m.payload });
  } });
  const invoke = (cmd, args) => new Promise((resolve, reject) => {
    const id = next++;
    pending.set(id, { resolve, reject });
    webview.postMessage({ id, cmd, args: args === undefined ? null : args });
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

}  // namespace shell::win32
