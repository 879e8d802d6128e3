#include "backend_entry.h"

#include "webview2_backend.h"

namespace shell::win32 {

std::unique_ptr<Backend> make_webview2_backend() { return std::make_unique<WebView2Backend>(); }

}  // namespace shell::win32

// The backend's one entry point, by the name the GTK module exports; linked, not looked up.
extern "C" shell::Backend* orvane_shell_create_backend() {
  return shell::win32::make_webview2_backend().release();
}
