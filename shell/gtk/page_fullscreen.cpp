// A page's own full screen (the Fullscreen API, a video's button): the engine's default makes
// the window full screen and back; the window remembers that the page asked, so the window
// state does not carry it into the next run (the user's F11 is carried).
#include "gtk_window.h"
#include "posix/gobject_ptr.h"

namespace shell::gtk {

void GtkWebWindow::connect_fullscreen_signals() {
  g_signal_connect(view_, "enter-fullscreen", as_callback(+[](WebKitWebView*, gpointer self) {
                     auto* window = static_cast<GtkWebWindow*>(self);
                     window->page_fullscreen_ = true;
                     // Window managers may drop "maximized" while full screen.
                     window->maximized_before_page_fullscreen_ =
                         (window->state_flags_ & GDK_WINDOW_STATE_MAXIMIZED) != 0;
                     return gboolean(FALSE);  // the engine's default: the window goes full screen
                   }),
                   this);
  g_signal_connect(view_, "leave-fullscreen", as_callback(+[](WebKitWebView*, gpointer self) {
                     static_cast<GtkWebWindow*>(self)->page_fullscreen_ = false;
                     return gboolean(FALSE);
                   }),
                   this);
}

}  // namespace shell::gtk
