// Tells the page that the pointer left its view when the view went from under the pointer.
#pragma once

#include <gtk/gtk.h>

namespace shell::gtk {

// Before the engine sees a leave of `view` (see leave_position_for_page), moves its position out
// of the view where the window system gave one inside it.
void report_pointer_leaving(GtkWidget* view);

}  // namespace shell::gtk
