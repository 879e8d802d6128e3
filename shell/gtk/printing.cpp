// Printing. The engine's own print dialog (no handler of "print") runs a nested loop inside the
// engine and is opened for any frame's print() without any input: a page printing in a loop
// shut out the close button, the keys, deep links and the termination signals. Here a print
// request is taken only from the application's own page (its frames are checked in the web
// process, web_process/frame_guard.cpp) right after the user's click or key, or from Ctrl+P,
// and the print dialog is an ordinary non-modal window: the main loop runs on while it is open.
#include <gtk/gtkunixprint.h>

#include <memory>

#include "../src/backend_host.h"
#include "gtk_window.h"
#include "posix/gobject_ptr.h"
#include "user_activation.h"

namespace shell::gtk {
namespace {

// A print() counts as the user's when it follows their click or key press this closely (the
// page's own handler of that input calls it); each input allows one.
constexpr auto kPrintAfterInput = std::chrono::milliseconds(1500);

struct PrintRequest {
  ObjectPtr<WebKitPrintOperation> operation;
};

void on_print_response(GtkDialog* dialog, int response, gpointer data) {
  std::unique_ptr<PrintRequest> request(static_cast<PrintRequest*>(data));
  if (response == GTK_RESPONSE_OK) {
    auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
    ObjectPtr<GtkPrintSettings> settings(gtk_print_unix_dialog_get_settings(unix_dialog));
    if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(unix_dialog)) {
      gtk_print_settings_set_printer(settings.get(), gtk_printer_get_name(printer));
    }
    webkit_print_operation_set_print_settings(request->operation.get(), settings.get());
    webkit_print_operation_set_page_setup(request->operation.get(),
                                          gtk_print_unix_dialog_get_page_setup(unix_dialog));
    // Prints in the background; the operation keeps itself until it has finished.
    webkit_print_operation_print(request->operation.get());
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

}  // namespace

void GtkWebWindow::connect_print_signals() {
  g_signal_connect(
      view_, "print",
      as_callback(+[](WebKitWebView*, WebKitPrintOperation* operation, gpointer self) -> gboolean {
        static_cast<GtkWebWindow*>(self)->on_page_print(operation);
        return TRUE;  // never the engine's own dialog
      }),
      this);
}

void GtkWebWindow::on_page_print(WebKitPrintOperation* operation) {
  const char* uri = webkit_web_view_get_uri(view_);
  auto url = parse_url(uri != nullptr ? uri : "");
  if (!url || !own_origin_ || !own_origin_(*url)) return;
  const std::uint64_t input =
      user_activation().fresh_input(UserActivation::Clock::now(), kPrintAfterInput);
  if (input == 0 || input == print_input_) return;
  print_input_ = input;
  // Not from inside the engine's signal, which the page's script waits on.
  std::shared_ptr<WebKitPrintOperation> op(
      static_cast<WebKitPrintOperation*>(g_object_ref(operation)),
      [](WebKitPrintOperation* p) { g_object_unref(p); });
  host_.post([weak = weak_from_this(), op] {
    if (auto self = weak.lock(); self && self->alive()) self->show_print_dialog(op.get());
  });
}

void GtkWebWindow::show_print_dialog(WebKitPrintOperation* operation) {
  if (print_dialog_open_) return;  // one at a time
  GtkWidget* dialog = gtk_print_unix_dialog_new("Print", GTK_WINDOW(window_));
  gtk_window_set_modal(GTK_WINDOW(dialog), FALSE);
  gtk_print_unix_dialog_set_manual_capabilities(
      GTK_PRINT_UNIX_DIALOG(dialog),
      GtkPrintCapabilities(GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES |
                           GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_REVERSE |
                           GTK_PRINT_CAPABILITY_SCALE | GTK_PRINT_CAPABILITY_NUMBER_UP));
  if (GtkPrintSettings* settings = webkit_print_operation_get_print_settings(operation)) {
    gtk_print_unix_dialog_set_settings(GTK_PRINT_UNIX_DIALOG(dialog), settings);
  }
  g_object_ref(operation);
  auto* request = new PrintRequest{ObjectPtr<WebKitPrintOperation>(operation)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_print_response), request);
  print_dialog_open_ = true;
  g_signal_connect(dialog, "destroy", as_callback(+[](GtkWidget*, gpointer data) {
                     auto* weak = static_cast<std::weak_ptr<GtkWebWindow>*>(data);
                     if (auto self = weak->lock()) self->print_dialog_open_ = false;
                     delete weak;
                   }),
                   new std::weak_ptr<GtkWebWindow>(weak_from_this()));
  gtk_widget_show(dialog);
}

}  // namespace shell::gtk
