// The page bridge's transport on Windows (bridge_page.h), in a script for every document (WebView2
// has no isolated script worlds). Requests go out with window.chrome.webview.postMessage; the
// program answers each one with a web message {id, ok, value | error} for the sender's document,
// and delivers events through a function of the page's world. Iframes post to their own frame
// object, which the program does not listen to, so they reach nothing.
#pragma once

namespace shell::win32 {

inline constexpr const char* kPageGuard =
    "  if (window !== window.top || !window.chrome || !window.chrome.webview) return;";

inline constexpr const char* kPageTransport = R"JS(
  const webview = window.chrome.webview;
  webview.addEventListener('message', (event) => reply(event.data));
  Object.defineProperty(window, '__orvaneBridgeDeliver', { value: deliver });
  const send = (request) => webview.postMessage(request);
)JS";

}  // namespace shell::win32
