#include "webview2_backend.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "../src/backend_host.h"
#include "../src/main_context.h"
#include "../src/win32/main_queue.h"
#include "user_dirs.h"
#include "webview2_loader.h"
#include "webview2_window.h"
#include "win32/known_folder.h"
#include "win32/utf16.h"

namespace shell::win32 {

Result<void> WebView2Backend::open_display(BackendHost& host, int&, char**&) {
  // Before the first window; the manifest carries no DPI awareness.
  ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  com_ = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  if (!start_main_queue()) return Error{"cannot create the main thread's message window"};
  host_ = &host;

  // Site data under the local application-data folder, in the application's own folder.
  const std::string& id =
      host.app_config().identifier.empty() ? std::string("shell") : host.app_config().identifier;
  auto local = known_folder_path(FOLDERID_LocalAppData);
  if (!local) return Error{"cannot find the local application-data folder"};
  data_folder_ = *local + L"\\" + to_utf16(id) + L"\\EBWebView";

  EnvironmentError error;
  environment_ = create_environment(data_folder_, error);
  if (!environment_) {
    if (error.runtime_missing) {
      show_runtime_missing_message(
          host.app_config().product_name.empty() ? id : host.app_config().product_name);
    }
    return Error{error.message};
  }
  return ok();
}

ICoreWebView2Environment* WebView2Backend::restart_environment() {
  EnvironmentError error;
  environment_ = create_environment(data_folder_, error);
  return environment_.get();
}

Result<std::shared_ptr<WindowImpl>> WebView2Backend::create_window(BackendHost& host,
                                                                   const WindowOptions& options) {
  if (!environment_) return Error{"the display is not open"};
  return WebView2Window::create(host, *this, options);
}

void WebView2Backend::run() {
  MSG msg;
  while (!quit_requested_ && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

void WebView2Backend::quit() {
  // The quit message goes to the calling thread's queue: the main thread's, then.
  if (!win32::on_main_thread()) return post([this] { quit(); });
  quit_requested_ = true;
  ::PostQuitMessage(0);
}

void WebView2Backend::invoke(std::function<void()> fn) { invoke_on_default_context(std::move(fn)); }

void WebView2Backend::post(std::function<void()> fn) { post_to_default_context(std::move(fn)); }

bool WebView2Backend::on_main_thread() const { return win32::on_main_thread(); }

}  // namespace shell::win32
