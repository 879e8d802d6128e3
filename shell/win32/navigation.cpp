// Navigation of the web view. Who handles what:
// - main-frame navigations: NavigationStarting fires for the main frame only, once when the
//   navigation starts and again for each server redirect (same navigation id). Every one goes
//   through MainFrameGate; a refused one is cancelled there, before its request is made;
// - iframe navigations: nobody (they raise FrameNavigationStarting, which we do not subscribe to);
// - new-window requests (target=_blank, window.open, Ctrl/Shift/middle click): never a second
//   engine window; http, https, mailto and tel go to the user's default handler;
// - permission requests: as PermissionAnswers decides (no prompt here yet: a question is refused);
// - a render process that died or hung: reloaded, at most once a minute, else the stopped-page
//   panel with a reload button (stopped_page_panel.h); the browser process that died:
//   a new environment and controller in the same window, showing the last document again;
// - a brand page that cannot be reached: the start page's offline notice (offline_page.cpp).

#include "../src/backend_host.h"
#include "../src/external_open_target.h"
#include "open_external.h"
#include "user_activation.h"
#include "webview2_backend.h"
#include "webview2_window.h"
#include "win32/utf16.h"

namespace shell::win32 {
namespace {

// The user's input reaches the engine's own windows, not ours: the engine tells which requests a
// user gesture started (a page's script consumes its gesture with the first request it makes),
// and that counts as the input the launch budget spends.
template <class Args>
void note_if_user_initiated(Args* args) {
  BOOL user = FALSE;
  if (SUCCEEDED(args->get_IsUserInitiated(&user)) && user) {
    user_activation().note_input(UserActivation::Clock::now());
  }
}

std::string uri_of(LPWSTR uri) { return to_utf8(take_co_string(uri)); }

PagePermission permission_of(COREWEBVIEW2_PERMISSION_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS:
      return PagePermission::notifications;
    case COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION:
      return PagePermission::geolocation;
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA:
      return PagePermission::camera;
    case COREWEBVIEW2_PERMISSION_KIND_MICROPHONE:
      return PagePermission::microphone;
    case COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ:
      return PagePermission::clipboard_read;
    default:
      return PagePermission::other;  // sensors, and what later engines add
  }
}

}  // namespace

void WebView2Window::connect_navigation_events() {
  EventRegistrationToken token{};
  view_->add_NavigationStarting(
      make_handler<ICoreWebView2NavigationStartingEventHandler>(
          IID_ICoreWebView2NavigationStartingEventHandler,
          [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            return on_navigation_starting(args);
          })
          .get(),
      &token);
  view_->add_NavigationCompleted(
      make_handler<ICoreWebView2NavigationCompletedEventHandler>(
          IID_ICoreWebView2NavigationCompletedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
            return on_navigation_completed(args);
          })
          .get(),
      &token);
  view_->add_NewWindowRequested(
      make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
          IID_ICoreWebView2NewWindowRequestedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            return on_new_window_requested(args);
          })
          .get(),
      &token);
  view_->add_ProcessFailed(make_handler<ICoreWebView2ProcessFailedEventHandler>(
                               IID_ICoreWebView2ProcessFailedEventHandler,
                               [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                                 return on_process_failed(args);
                               })
                               .get(),
                           &token);
  view_->add_PermissionRequested(
      make_handler<ICoreWebView2PermissionRequestedEventHandler>(
          IID_ICoreWebView2PermissionRequestedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
            return on_permission_requested(args);
          })
          .get(),
      &token);
}

HRESULT WebView2Window::on_permission_requested(ICoreWebView2PermissionRequestedEventArgs* args) {
  COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
  (void)args->get_PermissionKind(&kind);
  // The main frame's page decides, as on every backend.
  const Result<std::string> page = current_url();
  const PermissionVerdict verdict =
      core_.permissions.verdict(permission_of(kind), page ? page.value() : std::string());
  // This backend has no prompt yet: a question is refused this time, and asked again next time.
  return args->put_State(verdict == PermissionVerdict::allow ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                                                             : COREWEBVIEW2_PERMISSION_STATE_DENY);
}

HRESULT WebView2Window::on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args) {
  LPWSTR raw = nullptr;
  BOOL redirect = FALSE;
  if (FAILED(args->get_Uri(&raw))) return args->put_Cancel(TRUE);
  const std::string uri = uri_of(raw);
  (void)args->get_IsRedirected(&redirect);
  // A redirect continues its navigation; anything else starts one.
  if (!redirect) {
    core_.gate.load_started();
    note_if_user_initiated(args);
  }
  if (!core_.gate.check(uri)) return args->put_Cancel(TRUE);
  (void)args->get_NavigationId(&navigation_id_);
  navigation_uri_ = uri;
  return S_OK;
}

HRESULT WebView2Window::on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args) {
  BOOL success = FALSE;
  (void)args->get_IsSuccess(&success);
  // A cancelled navigation (a refusal) completes with OPERATION_CANCELED: not a page error, and
  // the view stays on its document. A new document ends the listeners of the previous one.
  if (success) {
    core_.events.end_page_listeners();
    if (Result<std::string> shown = current_url(); shown)
      core_.faults.document_shown(shown.value());
  }
  core_.gate.load_ended();
  UINT64 id = 0;
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  if (!success && SUCCEEDED(args->get_NavigationId(&id)) && id == navigation_id_ &&
      SUCCEEDED(args->get_WebErrorStatus(&status))) {
    (void)show_offline_page(navigation_uri_, status);
  }
  return S_OK;
}

HRESULT WebView2Window::on_new_window_requested(ICoreWebView2NewWindowRequestedEventArgs* args) {
  // Handled without a new window: the engine opens none.
  (void)args->put_Handled(TRUE);
  note_if_user_initiated(args);
  LPWSTR raw = nullptr;
  if (SUCCEEDED(args->get_Uri(&raw))) {
    if (auto target = external_open_target(uri_of(raw))) (void)open_with_default_handler(*target);
  }
  return S_OK;
}

HRESULT WebView2Window::on_process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
  (void)args->get_ProcessFailedKind(&kind);
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
    // Not inside the engine's own callback: the objects it runs on are about to go.
    if (!restarting_) {
      restarting_ = true;
      std::weak_ptr<WebView2Window> weak = weak_from_this();
      host_.post([weak] {
        if (auto self = weak.lock(); self && self->alive()) self->restart_engine();
      });
    }
    return S_OK;
  }
  if (kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED &&
      kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) {
    return S_OK;
  }
  // Reloaded while that is rare; a page that keeps failing waits for the user.
  Result<std::string> shown = current_url();
  if (core_.faults.content_process_ended(PageFaults::Clock::now(), shown ? shown.value() : "") ==
      AfterCrash::reload) {
    if (view_) view_->Reload();
  } else {
    show_stopped_panel();
  }
  return S_OK;
}

void WebView2Window::show_stopped_panel() {
  if (!stopped_panel_) {
    stopped_panel_ =
        std::make_unique<StoppedPagePanel>(hwnd_, host_.app_config().product_name, [this] {
          hide_stopped_panel();
          // A fresh load of the page that stopped, as the program's own navigation.
          if (auto url = core_.faults.page_to_reload(); !url || !navigate(*url)) {
            if (view_) view_->Reload();
          }
        });
  }
  // The last frame stays in the web view; hidden, nothing stale looks live.
  if (controller_) controller_->put_IsVisible(FALSE);
  stopped_panel_->show();
}

void WebView2Window::hide_stopped_panel() {
  if (!core_.faults.page_runs_again() || !stopped_panel_) return;
  stopped_panel_->hide();
  if (controller_) controller_->put_IsVisible(TRUE);
}

void WebView2Window::restart_engine() {
  restarting_ = false;
  if (controller_) controller_->Close();
  controller_.reset();
  view_.reset();
  ICoreWebView2Environment* environment = backend_->restart_environment();
  if (environment == nullptr) return;  // the window stays, empty
  environment_ = ComPtr(environment);
  if (!create_controller(environment)) return;
  core_.events.end_page_listeners();
  // The new web view runs the page again: the panel of the old one goes.
  if (core_.faults.page_runs_again() && stopped_panel_) stopped_panel_->hide();
  if (auto url = parse_url(core_.faults.last_document())) (void)navigate(*url);
}

}  // namespace shell::win32
