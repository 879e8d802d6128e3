#include "session_end.h"

#include "../src/app_state.h"
#include "webview2_window.h"

namespace shell::win32 {

void end_session(AppState& state) {
  // Every window of this backend is one of ours; the list is a copy, so closing is safe here.
  for (const auto& window : state.windows()) {
    static_cast<WebView2Window&>(*window).close_now();
  }
  state.run_exit_steps();
}

}  // namespace shell::win32
