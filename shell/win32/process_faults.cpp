// When the engine's processes fail, with the Linux outcomes:
// - the page's render process ended, or hangs (the engine's "unresponsive" report, raised every
//   few seconds while the page stays hung, counts once per hang): reloaded at most once a
//   minute, else the stopped-page panel over the hidden web view with a Reload button;
// - a navigation that the program asked for (a deep link, a retry, Reload) that the page does
//   not take in time: the same, a timed fallback for runtimes that never report a hang
//   (NavigationWatch, as on Linux);
// - the browser process ended: the web view is closed (the engine closes it); once the
//   user-data folder is released (BrowserProcessExited, where the runtime has it; else by
//   retrying), a new environment and web view in the same window show the last document
//   again; if no environment can be made in a few tries, the panel, whose Reload tries again.
#include "../src/backend_host.h"
#include "downloads.h"
#include "newer_interface.h"
#include "shell/url.h"
#include "webview2_backend.h"
#include "webview2_window.h"

namespace shell::win32 {
namespace {

// Delays before each try at a new environment; the window gives up after the last.
constexpr UINT kRestartDelaysMs[] = {0, 250, 500, 1000, 2000, 4000};
// How long the browser process may take to release the folder before we try anyway.
constexpr UINT kReleaseWaitMs = 5000;
constexpr UINT_PTR kRestartTimer = 0x5201;
constexpr UINT_PTR kWatchTimer = 0x5202;

}  // namespace

HRESULT WebView2Window::on_process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
  (void)args->get_ProcessFailedKind(&kind);
  switch (kind) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
      dismiss_script_dialogs();  // the page that asked is gone
      browser_process_exited();
      return S_OK;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
      dismiss_script_dialogs();
      page_failed();
      return S_OK;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
      // Raised again every few seconds while the page stays hung: one hang, one outcome.
      if (hang_handled_) return S_OK;
      hang_handled_ = true;
      engine_reports_hung_ = true;
      page_failed();
      return S_OK;
    default:
      return S_OK;  // frames, GPU, utilities: the engine recovers them itself
  }
}

void WebView2Window::page_failed() {
  ::KillTimer(hwnd_, kWatchTimer);
  Result<std::string> shown = current_url();
  // Nothing left to watch: the page gets a fresh load or the panel.
  if (core_.faults.content_process_ended(
          PageFaults::Clock::now(), shown ? shown.value() : std::string()) == AfterCrash::reload) {
    reload_page();
  } else {
    show_stopped_panel();
  }
}

void WebView2Window::page_responded() {
  hang_handled_ = false;
  engine_reports_hung_ = false;
  core_.faults.process_responded();
  if (hwnd_ != nullptr) ::KillTimer(hwnd_, kWatchTimer);
}

void WebView2Window::watch_navigation(const std::string& href) {
  core_.faults.navigation_asked(href, PageFaults::Clock::now());
  arm_navigation_watch();
}

void WebView2Window::arm_navigation_watch() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(NavigationWatch::kPatience);
  ::SetTimer(hwnd_, kWatchTimer, static_cast<UINT>(ms.count()) + 50, nullptr);
}

void WebView2Window::on_navigation_overdue() {
  ::KillTimer(hwnd_, kWatchTimer);
  auto href = core_.faults.take_overdue(PageFaults::Clock::now(), !engine_reports_hung_);
  if (!href) {
    if (core_.faults.watching()) arm_navigation_watch();
    return;
  }
  // The page did not even start the load that was asked for: it is not running.
  hang_handled_ = true;
  page_failed();
}

void WebView2Window::show_stopped_panel() {
  if (!stopped_panel_) {
    stopped_panel_ =
        std::make_unique<StoppedPagePanel>(hwnd_, host_.app_config().product_name, [this] {
          hide_stopped_panel();
          if (!view_) {  // the engine could not be started again: try once more
            begin_engine_restart();
            return;
          }
          // A fresh load of the page that stopped, as the program's own navigation.
          if (auto url = core_.faults.page_to_reload(); !url || !navigate(*url)) reload_page();
        });
  }
  // The last frame stays in the web view; hidden, nothing stale looks live.
  if (controller_) controller_->put_IsVisible(FALSE);
  stopped_panel_->show();
}

void WebView2Window::hide_stopped_panel() {
  // The page runs again; the panel may also stand for an engine that could not start.
  (void)core_.faults.page_runs_again();
  if (!stopped_panel_ || !stopped_panel_->shown()) return;
  stopped_panel_->hide();
  if (controller_) controller_->put_IsVisible(web_view_should_show());
}

void WebView2Window::browser_process_exited() {
  if (restart_pending_) return;
  restart_pending_ = true;
  restart_attempt_ = 0;
  // The engine has closed the web view: nothing more to ask of it.
  core_.events.end_page_listeners();
  if (downloads_) downloads_->engine_ended();
  ::KillTimer(hwnd_, kWatchTimer);
  core_.faults.process_responded();
  // Wait for the folder's release where the runtime tells it, else start trying at once.
  // Never inside the engine's own callback: the objects it runs on are about to go.
  waiting_for_release_ = subscribed_to_exit_;
  ::SetTimer(hwnd_, kRestartTimer, waiting_for_release_ ? kReleaseWaitMs : 0, nullptr);
}

void WebView2Window::subscribe_browser_exit() {
  subscribed_to_exit_ = false;
  auto env5 = newer_interface<ICoreWebView2Environment5>(
      environment_.get(), IID_ICoreWebView2Environment5, "ICoreWebView2Environment5",
      "after the browser process ends, a new engine is tried until the user-data folder is "
      "free");
  if (!env5) return;
  EventRegistrationToken token{};
  std::weak_ptr<WebView2Window> weak = weak_from_this();
  subscribed_to_exit_ = SUCCEEDED(env5->add_BrowserProcessExited(
      make_handler<ICoreWebView2BrowserProcessExitedEventHandler>(
          IID_ICoreWebView2BrowserProcessExitedEventHandler,
          [weak](ICoreWebView2Environment*, ICoreWebView2BrowserProcessExitedEventArgs*) {
            // Not inside the engine's callback: the environment is about to be replaced.
            if (auto self = weak.lock(); self && self->waiting_for_release_) {
              self->waiting_for_release_ = false;
              self->host_.post([weak] {
                if (auto s = weak.lock(); s && s->alive()) s->begin_engine_restart();
              });
            }
            return S_OK;
          })
          .get(),
      &token));
}

void WebView2Window::begin_engine_restart() {
  waiting_for_release_ = false;
  restart_pending_ = true;
  restart_attempt_ = 0;
  ::KillTimer(hwnd_, kRestartTimer);
  try_engine_restart();
}

void WebView2Window::try_engine_restart() {
  ::KillTimer(hwnd_, kRestartTimer);
  if (controller_) controller_->Close();
  controller_.reset();
  view_.reset();
  ICoreWebView2Environment* environment = backend_->restart_environment(environment_.get());
  if (environment != nullptr) {
    environment_ = ComPtr(environment);
    if (create_controller(environment)) {
      restart_pending_ = false;
      subscribe_browser_exit();
      core_.events.end_page_listeners();
      // The new web view runs the page again: the panel of the old one goes.
      hide_stopped_panel();
      if (auto url = parse_url(core_.faults.last_document())) (void)navigate(*url);
      return;
    }
  }
  ++restart_attempt_;
  if (restart_attempt_ < std::size(kRestartDelaysMs)) {
    ::SetTimer(hwnd_, kRestartTimer, kRestartDelaysMs[restart_attempt_], nullptr);
    return;
  }
  // Never an empty window: the panel says the page stopped, and its Reload tries again.
  restart_pending_ = false;
  show_stopped_panel();
}

bool WebView2Window::on_fault_timer(UINT_PTR id) {
  if (id == kRestartTimer) {
    // The first try (or the release was never reported: try anyway), or the next one.
    if (waiting_for_release_ || restart_attempt_ == 0) {
      begin_engine_restart();
    } else {
      try_engine_restart();
    }
    return true;
  }
  if (id == kWatchTimer) {
    on_navigation_overdue();
    return true;
  }
  return false;
}

}  // namespace shell::win32
