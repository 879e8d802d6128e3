/*
 * Connects one handler to a view's button, key and touch events; it records the current time
 * through user_activation() and returns FALSE, so the event still reaches the view.
 */
#include "user_input.h"

#include "posix/gobject_ptr.h"
#include "user_activation.h"

namespace shell::gtk {

void note_user_input_on(GtkWidget* view) {
  auto note = +[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
    user_activation().note_input(UserActivation::Clock::now());
    return FALSE;  // the page gets the event as before
  };
  g_signal_connect(view, "button-press-event", as_callback(note), nullptr);
  g_signal_connect(view, "key-press-event", as_callback(note), nullptr);
  g_signal_connect(view, "touch-event", as_callback(note), nullptr);
}

}  // namespace shell::gtk
