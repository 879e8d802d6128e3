// Page permission requests: the window's own pages may show notifications once the user said so
// in a native prompt (the answer remembered per origin); every other request is refused without
// asking. Which request gets what: page_permissions.h.
#include <memory>
#include <string>

#include "../src/app_state.h"
#include "../src/page_origin.h"
#include "../src/page_permissions.h"
#include "../src/settings_file.h"
#include "gtk_window.h"
#include "posix/gobject_ptr.h"

namespace shell::gtk {
namespace {

PagePermission permission_of(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return PagePermission::notifications;
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return PagePermission::geolocation;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    if (webkit_user_media_permission_is_for_video_device(media)) return PagePermission::camera;
    if (webkit_user_media_permission_is_for_audio_device(media)) return PagePermission::microphone;
    return PagePermission::other;  // screen capture
  }
  if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) return PagePermission::pointer_lock;
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) return PagePermission::device_info;
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return PagePermission::clipboard_read;
  return PagePermission::other;
}

PagePermission permission_named(std::string_view name) {
  if (name == "notifications") return PagePermission::notifications;
  if (name == "geolocation") return PagePermission::geolocation;
  if (name == "camera") return PagePermission::camera;
  if (name == "microphone") return PagePermission::microphone;
  if (name == "clipboard-read") return PagePermission::clipboard_read;
  return PagePermission::other;
}

struct PendingPrompt {
  std::weak_ptr<GtkWebWindow> window;
  ObjectPtr<WebKitPermissionRequest> request;
  std::string origin;
};

}  // namespace

void GtkWebWindow::connect_permission_signals() {
  permissions_file_ = settings_file_path(state_.config.identifier, kPermissionsFileName);
  if (permissions_file_) {
    if (auto text = read_settings_file(*permissions_file_)) {
      remembered_ = parse_permissions_file(*text);
    }
  }
  // The engine hands remembered answers to pages before they ask (Notification.permission).
  GList* allowed = nullptr;
  GList* refused = nullptr;
  for (const auto& [origin, yes] : remembered_) {
    auto url = parse_url(origin);
    if (!url || !own_origin_ || !own_origin_(*url)) continue;
    WebKitSecurityOrigin* o = webkit_security_origin_new_for_uri(origin.c_str());
    if (yes) {
      allowed = g_list_prepend(allowed, o);
    } else {
      refused = g_list_prepend(refused, o);
    }
  }
  webkit_web_context_initialize_notification_permissions(webkit_web_view_get_context(view_),
                                                         allowed, refused);
  g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  g_list_free_full(refused, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));

  g_signal_connect(
      view_, "permission-request",
      as_callback(+[](WebKitWebView*, WebKitPermissionRequest* request, gpointer self) -> gboolean {
        static_cast<GtkWebWindow*>(self)->on_permission_request(request);
        return TRUE;
      }),
      this);
  g_signal_connect(
      view_, "query-permission-state",
      as_callback(
          +[](WebKitWebView*, WebKitPermissionStateQuery* query, gpointer self) -> gboolean {
            auto* window = static_cast<GtkWebWindow*>(self);
            const char* name = webkit_permission_state_query_get_name(query);
            const auto verdict =
                window->permission_verdict(permission_named(name != nullptr ? name : ""));
            webkit_permission_state_query_finish(
                query, verdict == PermissionVerdict::allow ? WEBKIT_PERMISSION_STATE_GRANTED
                       : verdict == PermissionVerdict::ask ? WEBKIT_PERMISSION_STATE_PROMPT
                                                           : WEBKIT_PERMISSION_STATE_DENIED);
            return TRUE;
          }),
      this);
}

std::string GtkWebWindow::page_origin() const {
  const char* uri = webkit_web_view_get_uri(view_);
  auto url = parse_url(uri != nullptr ? uri : "");
  return url ? origin_of(*url) : std::string();
}

PermissionVerdict GtkWebWindow::permission_verdict(PagePermission permission) const {
  // The main frame's page decides: the engine names no requesting frame for most requests.
  const char* uri = webkit_web_view_get_uri(view_);
  auto url = parse_url(uri != nullptr ? uri : "");
  const bool own = url && own_origin_ && own_origin_(*url);
  std::optional<bool> remembered;
  if (url) {
    if (auto it = remembered_.find(origin_of(*url)); it != remembered_.end()) {
      remembered = it->second;
    }
  }
  return decide_permission(permission, own, remembered);
}

void GtkWebWindow::on_permission_request(WebKitPermissionRequest* request) {
  switch (permission_verdict(permission_of(request))) {
    case PermissionVerdict::allow:
      webkit_permission_request_allow(request);
      return;
    case PermissionVerdict::deny:
      webkit_permission_request_deny(request);
      return;
    case PermissionVerdict::ask:
      ask_for_notifications(request);
      return;
  }
}

void GtkWebWindow::ask_for_notifications(WebKitPermissionRequest* request) {
  const std::string origin = page_origin();
  auto url = parse_url(origin);
  const std::string host = url ? std::string(url->get_hostname()) : origin;
  GtkWidget* dialog = gtk_message_dialog_new(
      GTK_WINDOW(window_), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "Allow notifications from %s?", host.c_str());
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(dialog),
      "%s can then show alerts on your desktop, also while the window is in the background.",
      title_.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title_.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Block", GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Allow", GTK_RESPONSE_ACCEPT);

  g_object_ref(request);
  auto* pending =
      new PendingPrompt{weak_from_this(), ObjectPtr<WebKitPermissionRequest>(request), origin};
  g_signal_connect_data(
      dialog, "response", as_callback(+[](GtkDialog* d, int response, gpointer data) {
        auto* p = static_cast<PendingPrompt*>(data);
        const bool answered = response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT;
        if (response == GTK_RESPONSE_ACCEPT) {
          webkit_permission_request_allow(p->request.get());
        } else {
          webkit_permission_request_deny(p->request.get());
        }
        // Dismissed without an answer: refused this time, asked again next time.
        if (auto window = p->window.lock(); window && answered) {
          window->remember_answer(p->origin, response == GTK_RESPONSE_ACCEPT);
        }
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      pending, +[](gpointer data, GClosure*) { delete static_cast<PendingPrompt*>(data); },
      GConnectFlags(0));
  gtk_widget_show(dialog);
}

void GtkWebWindow::remember_answer(const std::string& origin, bool allowed) {
  if (origin.empty()) return;
  remembered_.insert_or_assign(origin, allowed);
  if (permissions_file_) {
    (void)write_settings_file(*permissions_file_, serialize_permissions_file(remembered_));
  }
}

}  // namespace shell::gtk
