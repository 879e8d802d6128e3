// Navigation of the web view. Who handles what:
// - main-frame navigations: NavigationStarting fires for the main frame only, once when the
//   navigation starts and again for each server redirect (same navigation id). Every one goes
//   through MainFrameGate; a refused one is cancelled there, before its request is made;
// - iframe navigations: nobody (they raise FrameNavigationStarting, which we do not subscribe to);
// - new-window requests (target=_blank, window.open, Ctrl/Shift/middle click): never a second
//   engine window; http, https, mailto and tel go to the user's default handler;
// - permission requests: permissions.cpp; downloads: downloads.cpp (fed from here);
// - the engine's processes failing: process_faults.cpp;
// - a brand page that cannot be reached: the start page's offline notice (offline_page.cpp).
// A page's listeners end when the next document starts loading (ContentLoading, before any of
// its scripts run), not when its load completes: the new page's scripts may listen while it
// loads, and an error page of the server (4xx/5xx) is a new document too.

#include "../src/backend_host.h"
#include "../src/external_open_target.h"
#include "../src/start_page_rules.h"
#include "open_external.h"
#include "user_activation.h"
#include "webview2_backend.h"
#include "webview2_window.h"
#include "win32/utf16.h"

namespace shell::win32 {
namespace {

// The user's input reaches the engine's own windows, not ours: the engine tells which requests a
// user gesture started (a page's script consumes its gesture with the first request it makes),
// and that counts as the input the launch budget spends. The engine counts navigations made
// through its API as user-initiated too: the caller leaves the program's own out.
template <class Args>
bool user_initiated(Args* args) {
  BOOL user = FALSE;
  return SUCCEEDED(args->get_IsUserInitiated(&user)) && user;
}

template <class Args>
void note_if_user_initiated(Args* args) {
  if (user_initiated(args)) user_activation().note_input(UserActivation::Clock::now());
}

std::string uri_of(LPWSTR uri) { return to_utf8(take_co_string(uri)); }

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
  view_->add_ContentLoading(
      make_handler<ICoreWebView2ContentLoadingEventHandler>(
          IID_ICoreWebView2ContentLoadingEventHandler,
          [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) -> HRESULT {
            // A new document (the server's, or the engine's error page) replaces the last one
            // before any of its scripts run.
            core_.events.end_page_listeners();
            // Its dialogs are gone with it, and the next page's are counted afresh.
            dismiss_script_dialogs();
            dialogs_.new_page();
            page_ran_ = true;
            return S_OK;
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
}

bool WebView2Window::showing_start_page() const {
  auto url = parse_url(core_.faults.last_document());
  return url && is_builtin_content(*url);
}

void WebView2Window::reload_page(bool bypass_cache) {
  if (!view_) return;
  // The built-in content is the program's alone: its reload is announced to the gate as the
  // program's own load, or the gate refuses it; the retry target stays.
  if (showing_start_page()) {
    if (auto url = parse_url(core_.faults.last_document())) (void)core_.gate.begin_own_load(*url);
  }
  own_start_ = std::string();  // the reload's navigation is the program's own
  if (bypass_cache) {
    // The base interface has no such reload; the DevTools protocol's does.
    view_->CallDevToolsProtocolMethod(L"Page.reload", L"{\"ignoreCache\":true}", nullptr);
  } else {
    view_->Reload();
  }
}

HRESULT WebView2Window::on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args) {
  LPWSTR raw = nullptr;
  BOOL redirect = FALSE;
  if (FAILED(args->get_Uri(&raw))) return args->put_Cancel(TRUE);
  const std::string uri = uri_of(raw);
  (void)args->get_IsRedirected(&redirect);
  // The start page's own navigation goes only where the program decided (the retry target), and
  // never over a navigation of the program's that is pending. Asked before this navigation
  // takes the gate's place.
  if (!redirect && showing_start_page() && !core_.gate.is_own_load(uri) &&
      !start_page_may_navigate(uri, retry_target_, core_.gate.own_load_pending())) {
    return args->put_Cancel(TRUE);
  }
  bool user_gesture = false;  // a redirect's is its navigation's (the downloads' provenance)
  // A redirect continues its navigation; anything else starts one.
  if (!redirect) {
    core_.gate.load_started();
    page_responded();
    // The program's own navigation (navigate(), a reload) is no gesture of the user's. The
    // first navigation to start after it is taken as it whatever its URL (the engine may spell
    // it otherwise): a page's navigation racing it loses a gesture, never gains one.
    const bool own = own_start_.has_value();
    own_start_.reset();
    if (!own) note_if_user_initiated(args);
    user_gesture = !own && user_initiated(args);
  }
  UINT64 id = 0;
  (void)args->get_NavigationId(&id);
  const bool allowed = core_.gate.check(uri);
  note_main_frame_navigation(id, uri, allowed, user_gesture);
  if (!allowed) return args->put_Cancel(TRUE);
  navigation_id_ = id;
  navigation_uri_ = uri;
  return S_OK;
}

HRESULT WebView2Window::on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args) {
  BOOL success = FALSE;
  (void)args->get_IsSuccess(&success);
  // A cancelled navigation (a refusal) completes with OPERATION_CANCELED: not a page error, and
  // the view stays on its document (whose listeners ContentLoading would have ended otherwise).
  if (success) {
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

}  // namespace shell::win32
