#include "webview2_backend.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <cstdio>

#include "../src/backend_host.h"
#include "../src/main_context.h"
#include "../src/win32/main_queue.h"
#include "app_identity.h"
#include "environment_options.h"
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
  if (!set_app_user_model_id(host.app_config().identifier)) {
    std::fprintf(stderr, "the AppUserModelID could not be set to \"%s\"\n",
                 host.app_config().identifier.c_str());
  }

  // Site data under the local application-data folder, in the application's own folder.
  const std::string& id =
      host.app_config().identifier.empty() ? std::string("shell") : host.app_config().identifier;
  auto local = known_folder_path(FOLDERID_LocalAppData);
  if (!local) return Error{"cannot find the local application-data folder"};
  data_folder_ = *local + L"\\" + to_utf16(id) + L"\\EBWebView";

  // The engine's language (its dialogs, Accept-Language, navigator.language): the user's first
  // display language. The same options every time: a new environment on the same folder with
  // other options would fail while the old browser process runs.
  options_ = make_environment_options(first_preferred_ui_language());
  EnvironmentError error;
  environment_ = create_environment(data_folder_, options_.get(), error);
  if (!environment_) {
    if (error.runtime_missing) {
      show_runtime_missing_message(
          host.app_config().product_name.empty() ? id : host.app_config().product_name);
    }
    return Error{error.message};
  }
  return ok();
}

ICoreWebView2Environment* WebView2Backend::restart_environment(ICoreWebView2Environment* ended) {
  if (environment_ && environment_.get() != ended) return environment_.get();
  EnvironmentError error;
  environment_ = create_environment(data_folder_, options_.get(), error);
  if (!environment_) std::fprintf(stderr, "%s\n", error.message.c_str());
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
