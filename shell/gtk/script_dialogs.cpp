// The page's alert, confirm, prompt and beforeunload as native dialogs of the window, and the
// user's close asking the page first (its beforeunload), as a browser's close button does.
#include <memory>
#include <string>

#include "gtk_window.h"
#include "posix/gobject_ptr.h"
#include "shell/url.h"

namespace shell::gtk {
namespace {

// A page that does not answer the close (its process hung) is closed anyway after this long,
// unless it asked its "leave this page?" question.
constexpr guint kCloseAnswerSeconds = 3;

struct OpenDialog {
  std::weak_ptr<GtkWebWindow> window;
  WebKitScriptDialog* script;  // a reference of ours
  GtkWidget* entry;            // prompt only
};

std::string host_of_uri(const char* uri) {
  auto url = parse_url(uri != nullptr ? uri : "");
  if (!url || url->get_hostname().empty()) return "This page";
  return std::string(url->get_hostname());
}

}  // namespace

void GtkWebWindow::connect_script_dialog_signals() {
  g_signal_connect(
      view_, "script-dialog",
      as_callback(+[](WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) -> gboolean {
        static_cast<GtkWebWindow*>(self)->show_script_dialog(dialog);
        return TRUE;
      }),
      this);
  // The page let the window close (no beforeunload, or the user chose to leave). Also sent
  // for the page's own window.close().
  g_signal_connect(view_, "close", as_callback(+[](WebKitWebView*, gpointer self) {
                     auto* window = static_cast<GtkWebWindow*>(self);
                     if (window->core_.close.page_lets_close() && window->window_ != nullptr) {
                       gtk_window_close(GTK_WINDOW(window->window_));
                     }
                   }),
                   this);
}

bool GtkWebWindow::ask_page_before_closing() {
  if (core_.close.close_requested(core_.opening.opened()) == CloseHandshake::Step::close)
    return false;
  const unsigned attempt = core_.close.attempt();
  webkit_web_view_try_close(view_);
  struct Wait {
    std::weak_ptr<GtkWebWindow> window;
    unsigned attempt;
  };
  g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, kCloseAnswerSeconds,
      +[](gpointer data) -> gboolean {
        const auto* wait = static_cast<Wait*>(data);
        auto window = wait->window.lock();
        if (window && window->alive() && window->core_.close.answer_overdue(wait->attempt)) {
          gtk_window_close(GTK_WINDOW(window->window_));
        }
        return G_SOURCE_REMOVE;
      },
      new Wait{weak_from_this(), attempt}, +[](gpointer data) { delete static_cast<Wait*>(data); });
  return true;
}

void GtkWebWindow::show_script_dialog(WebKitScriptDialog* script) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(script);
  const char* message = webkit_script_dialog_get_message(script);
  const bool leaving = type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM;
  const std::string heading = leaving ? std::string("Leave this page?")
                                      : host_of_uri(webkit_web_view_get_uri(view_)) + " says";
  GtkWidget* dialog = gtk_message_dialog_new(
      GTK_WINDOW(window_), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      leaving ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s", heading.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), core_.title.c_str());
  const char* text = leaving ? "Changes you made may not be saved." : message;
  if (text != nullptr && *text != '\0') {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text);
  }
  GtkWidget* entry = nullptr;
  switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: {
      entry = gtk_entry_new();
      const char* initial = webkit_script_dialog_prompt_get_default_text(script);
      gtk_entry_set_text(GTK_ENTRY(entry), initial != nullptr ? initial : "");
      gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
      GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
      gtk_container_add(GTK_CONTAINER(area), entry);
      gtk_widget_show(entry);
      [[fallthrough]];
    }
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
      gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
      break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      core_.close.page_asks_user();
      gtk_dialog_add_button(GTK_DIALOG(dialog), "_Stay", GTK_RESPONSE_CANCEL);
      gtk_dialog_add_button(GTK_DIALOG(dialog), "_Leave", GTK_RESPONSE_OK);
      break;
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

  auto* open = new OpenDialog{weak_from_this(), webkit_script_dialog_ref(script), entry};
  g_signal_connect_data(
      dialog, "response", as_callback(+[](GtkDialog* d, int response, gpointer data) {
        auto* o = static_cast<OpenDialog*>(data);
        const bool ok = response == GTK_RESPONSE_OK;
        switch (webkit_script_dialog_get_dialog_type(o->script)) {
          case WEBKIT_SCRIPT_DIALOG_PROMPT:
            // A cancelled prompt gives the page null: no text set.
            if (ok)
              webkit_script_dialog_prompt_set_text(o->script,
                                                   gtk_entry_get_text(GTK_ENTRY(o->entry)));
            break;
          case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            if (auto window = o->window.lock()) window->core_.close.user_answered(ok);
            [[fallthrough]];
          case WEBKIT_SCRIPT_DIALOG_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(o->script, ok);
            break;
          case WEBKIT_SCRIPT_DIALOG_ALERT:
            break;
        }
        webkit_script_dialog_close(o->script);
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      open,
      +[](gpointer data, GClosure*) {
        auto* o = static_cast<OpenDialog*>(data);
        webkit_script_dialog_unref(o->script);
        delete o;
      },
      GConnectFlags(0));
  gtk_widget_show(dialog);
}

}  // namespace shell::gtk
