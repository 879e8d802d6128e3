// Tells the web view's engine the truth about whether its window is seen.
#pragma once

#include <gtk/gtk.h>

namespace shell::gtk {

// WebKitGTK takes a page for visible while its view is mapped and the window is not minimized.
// A window covered by others, or on another workspace (the window manager unmaps it there), is
// not seen either; from what the window system says of `window` (X11 visibility without a
// compositing manager, the window manager's map and unmap), `view` is unmapped while the window
// is not seen and mapped again when it is, so the page is hidden exactly then and draws again
// the moment any of it shows. Where the system says nothing of the kind (Wayland), nothing
// changes.
void follow_window_visibility(GtkWidget* window, GtkWidget* view);

}  // namespace shell::gtk
