// The window's own keys (reload, zoom, full screen, close, history, print), taken before the
// page sees them, as browsers' app windows do. Which key does what: key_actions.h.
#include <gdk/gdkkeysyms.h>

#include "../src/app_state.h"
#include "../src/key_actions.h"
#include "../src/settings_file.h"
#include "../src/zoom_file.h"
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
  const std::optional<KeyAction> action = action_for_key(press);
  if (!action) return false;
  switch (*action) {
    case KeyAction::reload:
      webkit_web_view_reload(view_);
      break;
    case KeyAction::reload_bypassing_cache:
      webkit_web_view_reload_bypass_cache(view_);
      break;
    case KeyAction::zoom_in:
      set_zoom(next_zoom_level(webkit_web_view_get_zoom_level(view_), +1));
      break;
    case KeyAction::zoom_out:
      set_zoom(next_zoom_level(webkit_web_view_get_zoom_level(view_), -1));
      break;
    case KeyAction::zoom_reset:
      set_zoom(1.0);
      break;
    case KeyAction::toggle_fullscreen:
      (void)set_fullscreen((state_flags_ & GDK_WINDOW_STATE_FULLSCREEN) == 0);
      break;
    case KeyAction::close:
      // As the close button: the page's beforeunload may ask first.
      gtk_window_close(GTK_WINDOW(window_));
      break;
    case KeyAction::back:
      if (webkit_web_view_can_go_back(view_)) webkit_web_view_go_back(view_);
      break;
    case KeyAction::forward:
      if (webkit_web_view_can_go_forward(view_)) webkit_web_view_go_forward(view_);
      break;
    case KeyAction::print:
      // The dialog runs a loop of its own: not from inside this key event.
      state_.post([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self || !self->alive()) return;
        ObjectPtr<WebKitPrintOperation> print(webkit_print_operation_new(self->view_));
        webkit_print_operation_run_dialog(print.get(), GTK_WINDOW(self->window_));
      });
      break;
  }
  return true;
}

void GtkWebWindow::apply_remembered_zoom() {
  zoom_file_ = settings_file_path(state_.config.identifier, kZoomFileName);
  if (!zoom_file_) return;
  if (auto text = read_settings_file(*zoom_file_)) {
    if (auto level = parse_zoom_file(*text)) webkit_web_view_set_zoom_level(view_, *level);
  }
}

void GtkWebWindow::set_zoom(double level) {
  level = clamp_zoom_level(level);
  webkit_web_view_set_zoom_level(view_, level);
  // Remembered at once: a zoom is rare, and a crash must not lose it.
  if (zoom_file_) (void)write_settings_file(*zoom_file_, serialize_zoom_file(level));
}

}  // namespace shell::gtk
