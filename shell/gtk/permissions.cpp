// Page permission requests: the window's own pages may show notifications once the user said so
// in a native prompt (the answer remembered per origin); every other request is refused without
// asking. Which request gets what: page_permissions.h.
#include <memory>
#include <string>

#include "../src/backend_host.h"
#include "../src/permission_answers.h"
#include "gtk_window.h"
#include "posix/gobject_ptr.h"

namespace shell::gtk {
namespace {

// The request's class decides, tested from the top; a kind not listed ends as other, so a new
// engine request type falls under the rule for other.
PagePermission permission_of(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return PagePermission::notifications;
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return PagePermission::geolocation;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // Video is tested first, so a request for camera and microphone together counts as camera and
    // the microphone's own verdict is not looked up.
    if (webkit_user_media_permission_is_for_video_device(media)) return PagePermission::camera;
    if (webkit_user_media_permission_is_for_audio_device(media)) return PagePermission::microphone;
    return PagePermission::other;  // screen capture
  }
  if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) return PagePermission::pointer_lock;
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) return PagePermission::device_info;
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return PagePermission::clipboard_read;
  return PagePermission::other;
}

// What the prompt needs once the engine's signal has returned. The weak pointer keeps an open
// prompt from holding the window alive, and the origin is the one at the time of asking, so an
// answer is stored for that page even if the view has moved on since.
struct PendingPrompt {
  std::weak_ptr<GtkWebWindow> window;
  ObjectPtr<WebKitPermissionRequest> request;
  std::string origin;
};

}  // namespace

void GtkWebWindow::connect_permission_signals() {
  // The engine hands remembered answers to pages before they ask (Notification.permission).
  const PermissionAnswers::Known known = core_.permissions.own_answers();
  // Null is GLib's empty list, so with no remembered answers the engine simply gets two empty
  // lists.
  GList* allowed = nullptr;
  GList* refused = nullptr;
  for (const std::string& origin : known.allowed) {
    allowed = g_list_prepend(allowed, webkit_security_origin_new_for_uri(origin.c_str()));
  }
  for (const std::string& origin : known.refused) {
    refused = g_list_prepend(refused, webkit_security_origin_new_for_uri(origin.c_str()));
  }
  // Only web processes started after this call receive the lists, so it belongs before the first
  // load. The lists stay ours and are freed below along with their origins.
  webkit_web_context_initialize_notification_permissions(webkit_web_view_get_context(view_),
                                                         allowed, refused);
  g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  g_list_free_full(refused, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));

  g_signal_connect(
      view_, "permission-request",
      as_callback(+[](WebKitWebView*, WebKitPermissionRequest* request, gpointer self) -> gboolean {
        static_cast<GtkWebWindow*>(self)->on_permission_request(request);
        // Handled here in every case, even when the answer comes later from the prompt, so the
        // engine's default handler does not run.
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
                window->permission_verdict(permission_of_query_name(name != nullptr ? name : ""));
            // A query reports the state and opens no prompt: ask becomes PROMPT, and the page has
            // to make a real request before the user sees a dialog.
            webkit_permission_state_query_finish(
                query, verdict == PermissionVerdict::allow ? WEBKIT_PERMISSION_STATE_GRANTED
                       : verdict == PermissionVerdict::ask ? WEBKIT_PERMISSION_STATE_PROMPT
                                                           : WEBKIT_PERMISSION_STATE_DENIED);
            return TRUE;
          }),
      this);
}

// Judged by the view's current address, for requests and state queries alike, so both give a page
// the same answer. A view without an address is judged as the empty string.
PermissionVerdict GtkWebWindow::permission_verdict(PagePermission permission) const {
  const char* uri = webkit_web_view_get_uri(view_);
  return core_.permissions.verdict(permission, uri != nullptr ? uri : "");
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
      // The prompt's wording and the stored answer are about notifications alone, so the verdict
      // may be ask for no other permission.
      ask_for_notifications(request);
      return;
  }
}

void GtkWebWindow::ask_for_notifications(WebKitPermissionRequest* request) {
  const char* uri = webkit_web_view_get_uri(view_);
  const std::string origin = prompt_origin(uri != nullptr ? uri : "");
  const std::string host = prompt_host(origin);
  // Not modal: a modal dialog's grab would hold back the window's close (dismiss_dialogs).
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_DESTROY_WITH_PARENT,
                                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                             "Allow notifications from %s?", host.c_str());
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(dialog),
      "%s can then show alerts on your desktop, also while the window is in the background.",
      core_.title.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), core_.title.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Block", GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Allow", GTK_RESPONSE_ACCEPT);

  // The signal only lends the request. This reference is the one the pending prompt holds, so the
  // request can still be answered after the handler has returned.
  g_object_ref(request);
  auto* pending =
      new PendingPrompt{weak_from_this(), ObjectPtr<WebKitPermissionRequest>(request), origin};
  g_signal_connect_data(
      dialog, "response", as_callback(+[](GtkDialog* d, int response, gpointer data) {
        auto* p = static_cast<PendingPrompt*>(data);
        // Closing the dialog gives GTK_RESPONSE_DELETE_EVENT, which is neither button: the request
        // is denied below, but nothing is remembered. Block also denies, and is stored as false.
        const bool answered = response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT;
        if (response == GTK_RESPONSE_ACCEPT) {
          webkit_permission_request_allow(p->request.get());
        } else {
          webkit_permission_request_deny(p->request.get());
        }
        // Dismissed without an answer: refused this time, asked again next time.
        if (auto window = p->window.lock(); window && answered) {
          window->core_.permissions.remember(p->origin, response == GTK_RESPONSE_ACCEPT);
        }
        // Last, because the handler goes with the dialog and the closure's notifier then deletes
        // the pending data. That notifier also frees it when the dialog is destroyed with its
        // parent and no response came.
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      pending, +[](gpointer data, GClosure*) { delete static_cast<PendingPrompt*>(data); },
      GConnectFlags(0));
  gtk_widget_show(dialog);
}

}  // namespace shell::gtk
