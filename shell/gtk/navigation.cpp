// Navigation of the web view. Who handles what:
// - main-frame navigations the policy refuses: the content rules (main_frame_rules.*) block
//   them before the engine resolves or connects; the failure that follows asks the hook;
// - main-frame navigations: MainFrameGate, fed from the points that only the main frame has
//   (its main resource starting, the view's URI changing during a load, a server redirect, the
//   main resource's response, a failure of a URL that gives no response or that the rules
//   blocked);
// - iframe navigations: nobody; they load (NAVIGATION_ACTION cannot tell frames apart);
// - new-window requests (target=_blank, window.open, Ctrl/Shift/middle click): never in the
//   client; http, https, mailto and tel go to the user's default handler, the rest is dropped.

#include <memory>
#include <utility>

#include "../src/backend_host.h"
#include "../src/external_open_target.h"
#include "../src/load_failure.h"
#include "../src/offline_page_target.h"
#include "../src/page_restore.h"
#include "../src/start_page_rules.h"
#include "gtk_window.h"
#include "open_external.h"
#include "posix/gobject_ptr.h"

namespace shell::gtk {
namespace {

// The engine's code (not among the named ones) for a load its content rules blocked.
constexpr int kBlockedByContentRules = 104;

void open_outside(const char* uri) {
  if (uri == nullptr) return;
  if (auto target = external_open_target(uri)) (void)open_with_default_handler(*target);
}

// WebKitGTK reports a Ctrl-, Shift- or middle-click on a link as a plain navigation.
bool asks_for_new_window(WebKitNavigationAction* action) {
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    return false;
  }
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  return (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0 ||
         webkit_navigation_action_get_mouse_button(action) == 2;
}

}  // namespace

void GtkWebWindow::connect_navigation_signals() {
  g_signal_connect(view_, "decide-policy",
                   as_callback(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) -> gboolean {
                     return static_cast<GtkWebWindow*>(self)->on_decide_policy(decision, type);
                   }),
                   this);
  g_signal_connect(view_, "load-changed",
                   as_callback(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                     static_cast<GtkWebWindow*>(self)->on_load_changed(event);
                   }),
                   this);
  g_signal_connect(view_, "load-failed",
                   as_callback(+[](WebKitWebView*, WebKitLoadEvent event, char* uri, GError* error,
                                   gpointer self) -> gboolean {
                     return static_cast<GtkWebWindow*>(self)->on_load_failed(event, uri, error);
                   }),
                   this);
  // The main resource is the first resource of the main frame after a load started.
  g_signal_connect(view_, "resource-load-started",
                   as_callback(+[](WebKitWebView* view, WebKitWebResource* resource,
                                   WebKitURIRequest* request, gpointer self) {
                     if (resource == webkit_web_view_get_main_resource(view)) {
                       static_cast<GtkWebWindow*>(self)->on_main_frame_point(
                           webkit_uri_request_get_uri(request));
                     }
                   }),
                   this);
  // During a main-frame load the view's URI changes for a server redirect before the engine
  // asks whether to follow it, so a refused target is never requested.
  g_signal_connect(view_, "notify::uri",
                   as_callback(+[](WebKitWebView* view, GParamSpec*, gpointer data) {
                     auto* self = static_cast<GtkWebWindow*>(data);
                     const char* uri = webkit_web_view_get_uri(view);
                     // The engine empties the URI while it drops a redirect it will not follow
                     // (to file:); that shows nothing and is no navigation to refuse.
                     if (self->core_.gate.in_load() && uri != nullptr && *uri != '\0')
                       self->on_main_frame_point(uri);
                   }),
                   this);
  g_signal_connect(
      view_, "create",
      as_callback(+[](WebKitWebView*, WebKitNavigationAction* action, gpointer) -> GtkWidget* {
        open_outside(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
        return nullptr;
      }),
      nullptr);
}

bool GtkWebWindow::on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      open_outside(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
      webkit_policy_decision_ignore(decision);
      return true;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      // Any frame: only new-window clicks and redirects to a refused main-frame target are
      // decided here.
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (asks_for_new_window(action)) {
        open_outside(uri);
        webkit_policy_decision_ignore(decision);
        return true;
      }
      if (webkit_navigation_action_is_redirect(action) && uri != nullptr &&
          core_.gate.is_refused_target(uri)) {
        webkit_policy_decision_ignore(decision);
        return true;
      }
      // The start page has no frames: what it asks for is its own top-frame navigation.
      if (showing_start_page_ && uri != nullptr && !webkit_navigation_action_is_redirect(action) &&
          !core_.gate.is_own_load(uri) &&
          !start_page_may_navigate(uri, retry_target_, core_.gate.own_load_pending())) {
        webkit_policy_decision_ignore(decision);
        return true;
      }
      return false;  // the default: proceed
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      const bool main_frame = webkit_response_policy_decision_is_main_frame_main_resource(response);
      // Any frame's response that would be saved as a file: Downloads decides.
      if (Downloads::would_save(response)) {
        const char* uri =
            webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
        const bool allowed = main_frame && uri != nullptr && core_.gate.check(uri);
        downloads_->decide(response, main_frame, allowed);
        return true;
      }
      if (!main_frame) return false;
      const char* uri =
          webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      if (uri != nullptr && core_.gate.check(uri)) return false;  // the default: show it
      webkit_policy_decision_ignore(decision);
      return true;
    }
    default:
      return false;
  }
}

void GtkWebWindow::on_main_frame_point(const char* uri) {
  // A failed first load clears the view's URI: nothing to be shown, nothing to judge.
  if (uri == nullptr || *uri == '\0' || core_.gate.check(uri)) return;
  stop_refused_load();
}

void GtkWebWindow::stop_refused_load() { webkit_web_view_stop_loading(view_); }

void GtkWebWindow::restore_refused_commit() {
  // A page that keeps sending itself away is not put back for ever.
  if (!core_.faults.refused_commit_restorable(PageFaults::Clock::now(), last_allowed_uri_)) {
    stopped_panel_->show();
    return;
  }
  // about:, data: and the like commit in the web process before the refusal can stop them.
  WebKitBackForwardListItem* back =
      webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(view_));
  const char* back_uri = back != nullptr ? webkit_back_forward_list_item_get_uri(back) : nullptr;
  switch (restore_after_refused_commit(last_allowed_uri_, back_uri != nullptr ? back_uri : "")) {
    case PageRestore::go_back:
      // From the page cache when the page could be kept there: as it was.
      webkit_web_view_go_back(view_);
      break;
    case PageRestore::load_again:
      if (auto url = parse_url(last_allowed_uri_)) (void)navigate(*url);
      break;
    case PageRestore::nothing:
      break;
  }
}

void GtkWebWindow::on_load_changed(WebKitLoadEvent event) {
  switch (event) {
    case WEBKIT_LOAD_STARTED: {
      core_.gate.load_started();
      if (downloads_) downloads_->main_frame_load_started();
      core_.faults.process_responded();
      arm_response_limit();
      // A history load shows its entry's URI before it starts, and an about: entry has no
      // resource: its start is its only main-frame point.
      const char* uri = webkit_web_view_get_uri(view_);
      if (uri != nullptr && *uri != '\0' && last_allowed_uri_ != uri) on_main_frame_point(uri);
      break;
    }
    case WEBKIT_LOAD_REDIRECTED:
      on_main_frame_point(webkit_web_view_get_uri(view_));
      break;
    case WEBKIT_LOAD_COMMITTED: {
      disarm_response_limit();
      // A new document: listeners of the previous page end with it.
      core_.events.end_page_listeners();
      dialogs_.new_page();
      const bool refused = core_.gate.refused();
      core_.gate.load_ended();
      if (core_.faults.page_runs_again()) stopped_panel_->hide();
      if (refused) {
        restore_refused_commit();
      } else if (const char* uri = webkit_web_view_get_uri(view_)) {
        previous_allowed_uri_ = std::exchange(last_allowed_uri_, uri);
        core_.faults.document_shown(uri);
        auto url = parse_url(uri);
        showing_start_page_ = url && is_builtin_content(*url);
        if (!showing_start_page_) retry_target_.reset();
      }
      break;
    }
    case WEBKIT_LOAD_FINISHED:
      disarm_response_limit();
      core_.gate.load_ended();
      break;
  }
}

void GtkWebWindow::arm_response_limit() {
  disarm_response_limit();
  response_timer_ = g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(kNoResponseLimit.count()),
      +[](gpointer data) -> gboolean {
        auto window = static_cast<std::weak_ptr<GtkWebWindow>*>(data)->lock();
        if (window && window->alive()) {
          window->response_timer_ = 0;
          window->on_response_overdue();
        }
        return G_SOURCE_REMOVE;
      },
      new std::weak_ptr<GtkWebWindow>(weak_from_this()),
      +[](gpointer data) { delete static_cast<std::weak_ptr<GtkWebWindow>*>(data); });
}

void GtkWebWindow::disarm_response_limit() {
  if (response_timer_ != 0) g_source_remove(response_timer_);
  response_timer_ = 0;
}

void GtkWebWindow::on_response_overdue() {
  // The host took the connection and never answered: the notice for that page, as for a host
  // that cannot be reached (only for the web application's http(s) pages, as there).
  if (!core_.gate.in_load() || core_.gate.refused() || !core_.gate.decided()) return;
  const std::string target = *core_.gate.decided();
  std::optional<Url> notice = offline_page_target(core_.offline_page, target);
  if (!notice) return;
  webkit_web_view_stop_loading(view_);
  host_.post([weak = weak_from_this(), url = std::move(*notice), retry = target] {
    auto self = weak.lock();
    if (!self || !self->alive()) return;
    if (self->navigate(url)) self->retry_target_ = retry;
  });
}

bool GtkWebWindow::on_load_failed(WebKitLoadEvent event, const char* uri, GError* error) {
  disarm_response_limit();
  const bool refused_before = core_.gate.refused();
  const char* committed = webkit_web_view_get_uri(view_);
  if (committed_a_refused_redirect(event == WEBKIT_LOAD_COMMITTED,
                                   error->domain == WEBKIT_POLICY_ERROR, uri ? uri : "",
                                   committed ? committed : "")) {
    // The empty page that stands in for the redirect is not the page: back to the one before.
    core_.gate.load_ended();
    last_allowed_uri_ = previous_allowed_uri_;
    restore_refused_commit();
    return true;
  }
  const bool no_response =
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR, kBlockedByContentRules);
  // mailto:, tel: and unknown schemes give no response, and a URL the rules refused was never
  // requested: this is their main-frame point (a refused web link goes to the default handler).
  if (!refused_before && no_response && uri != nullptr) (void)core_.gate.check(uri);
  core_.gate.load_ended();
  // A refusal (ours, or the engine's policy) is not a page error: the view stays where it was.
  if (refused_before || error->domain == WEBKIT_POLICY_ERROR) return true;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return true;
  if (show_offline_page(uri, error)) return true;
  return false;  // a real failure: the engine's error page
}

}  // namespace shell::gtk
