// Notes the user's clicks and key presses on a web view in the process's UserActivation, before
// the page sees them.
#pragma once

#include <gtk/gtk.h>

namespace shell::gtk {

void note_user_input_on(GtkWidget* view);

}  // namespace shell::gtk
