#include "session_end.h"

#include "../src/backend_host.h"
#include "webview2_window.h"

namespace shell::win32 {

void end_session(BackendHost& host) {
  // Every window of this backend is one of ours; the list is a copy, so closing is safe here.
  for (const auto& window : host.windows()) {
    static_cast<WebView2Window&>(*window).close_now();
  }
  host.run_exit_steps();
}

}  // namespace shell::win32
