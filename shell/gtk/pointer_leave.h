// Tells the page that the pointer left its view when the view went from under the pointer.
#pragma once

#include <gtk/gtk.h>

namespace shell::gtk {

// Before the engine sees a leave of `view` (see leave_position_for_page), moves its position out
// of the view where the window system gave one inside it; and notes whether the pointer is over
// the view, for pointer_left_before_unmap.
void report_pointer_leaving(GtkWidget* view);

// For the shell's own unmapping of `view`: an unmapped view gets no leave, so the page would keep
// the pointer. Tells the engine it left, if it was over the view.
void pointer_left_before_unmap(GtkWidget* view);

}  // namespace shell::gtk
