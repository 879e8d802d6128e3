// The page's alert, confirm, prompt and beforeunload as native dialogs of the window, and the
// user's close asking the page first (its beforeunload), as a browser's close button does.
#include <memory>
#include <string>
#include <vector>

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
  GtkWidget* stop;             // "don't let this page show more dialogs", when offered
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

void GtkWebWindow::dismiss_dialogs() {
  GList* all = gtk_window_list_toplevels();
  std::vector<GtkWidget*> ours;
  for (GList* i = all; i != nullptr; i = i->next) {
    auto* w = static_cast<GtkWindow*>(i->data);
    if (GTK_IS_DIALOG(w) && gtk_window_get_transient_for(w) == GTK_WINDOW(window_)) {
      ours.push_back(GTK_WIDGET(g_object_ref(w)));
    }
  }
  g_list_free(all);
  for (GtkWidget* dialog : ours) {
    // Each one's response handler answers the page (or cancels) and destroys it.
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
    g_object_unref(dialog);
  }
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
  // alert, confirm and prompt: only the application's own page speaks (its frames of another
  // origin never reach here, web_process/frame_guard.cpp), and a page that keeps asking is
  // offered to be stopped.
  bool offer_stop = false;
  if (!leaving) {
    auto url = parse_url(webkit_web_view_get_uri(view_) ? webkit_web_view_get_uri(view_) : "");
    const bool own = url && own_origin_ && own_origin_(*url);
    const DialogThrottle::Verdict verdict =
        own ? dialogs_.next(DialogThrottle::Clock::now()) : DialogThrottle::Verdict::suppress;
    if (verdict == DialogThrottle::Verdict::suppress) {
      // As if dismissed: confirm gives false, prompt null. Not kept: the engine completes it
      // when the signal returns.
      if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM)
        webkit_script_dialog_confirm_set_confirmed(script, FALSE);
      return;
    }
    offer_stop = verdict == DialogThrottle::Verdict::show_offering_stop;
  }
  const std::string heading = leaving ? std::string("Leave this page?")
                                      : host_of_uri(webkit_web_view_get_uri(view_)) + " says";
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_DESTROY_WITH_PARENT,
                                             leaving ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                                             GTK_BUTTONS_NONE, "%s", heading.c_str());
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
  GtkWidget* stop = nullptr;
  if (offer_stop) {
    stop = gtk_check_button_new_with_mnemonic("Don't let this page show more _dialogs");
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
    gtk_container_add(GTK_CONTAINER(area), stop);
    gtk_widget_show(stop);
  }

  auto* open = new OpenDialog{weak_from_this(), webkit_script_dialog_ref(script), entry, stop};
  g_signal_connect_data(
      dialog, "response", as_callback(+[](GtkDialog* d, int response, gpointer data) {
        auto* o = static_cast<OpenDialog*>(data);
        const bool ok = response == GTK_RESPONSE_OK;
        if (o->stop != nullptr && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(o->stop))) {
          if (auto window = o->window.lock()) window->dialogs_.stop();
        }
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
