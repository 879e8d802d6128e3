// The window's own keys (reload, zoom, full screen, close, history, print), taken before the
// page sees them, as browsers' app windows do. Which key does what: key_actions.h.
#include <gdk/gdkkeysyms.h>

#include "../src/backend_host.h"
#include "../src/window_keys.h"
#include "gtk_window.h"
#include "posix/gobject_ptr.h"

namespace shell::gtk {
namespace {

Key key_of(guint keyval) {
  switch (gdk_keyval_to_lower(keyval)) {
    case GDK_KEY_r:
      return Key::r;
    case GDK_KEY_F5:
      return Key::f5;
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      return Key::plus;
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
    case GDK_KEY_KP_Subtract:
      return Key::minus;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      return Key::zero;
    case GDK_KEY_F11:
      return Key::f11;
    case GDK_KEY_q:
      return Key::q;
    case GDK_KEY_w:
      return Key::w;
    case GDK_KEY_p:
      return Key::p;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return Key::left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return Key::right;
    default:
      return Key::other;
  }
}

}  // namespace

void GtkWebWindow::connect_key_signals() {
  // Connected before the window's own handler, which hands keys to the web view.
  g_signal_connect(window_, "key-press-event",
                   as_callback(+[](GtkWidget*, GdkEventKey* event, gpointer self) -> gboolean {
                     return static_cast<GtkWebWindow*>(self)->on_key_press(event);
                   }),
                   this);
}

bool GtkWebWindow::on_key_press(const GdkEventKey* event) {
  const KeyPress press{key_of(event->keyval), (event->state & GDK_CONTROL_MASK) != 0,
                       (event->state & GDK_SHIFT_MASK) != 0, (event->state & GDK_MOD1_MASK) != 0};
  return handle_window_key(press, *this, core_.zoom);
}

void GtkWebWindow::reload(bool bypass_cache) {
  // The start page is loaded again as the program's own (reload_page).
  reload_page(bypass_cache);
}

double GtkWebWindow::zoom_level() const { return webkit_web_view_get_zoom_level(view_); }

void GtkWebWindow::set_zoom_level(double level) { webkit_web_view_set_zoom_level(view_, level); }

void GtkWebWindow::toggle_fullscreen() {
  (void)set_fullscreen((state_flags_ & GDK_WINDOW_STATE_FULLSCREEN) == 0);
}

void GtkWebWindow::close_as_user() { gtk_window_close(GTK_WINDOW(window_)); }

void GtkWebWindow::go_back() {
  if (webkit_web_view_can_go_back(view_)) webkit_web_view_go_back(view_);
}

void GtkWebWindow::go_forward() {
  if (webkit_web_view_can_go_forward(view_)) webkit_web_view_go_forward(view_);
}

void GtkWebWindow::print() {
  // The user's own request: the print dialog, not modal (printing.cpp).
  ObjectPtr<WebKitPrintOperation> print(webkit_print_operation_new(view_));
  show_print_dialog(print.get());
}

void GtkWebWindow::apply_remembered_zoom() {
  if (auto level = core_.zoom.remembered()) webkit_web_view_set_zoom_level(view_, *level);
}

}  // namespace shell::gtk
