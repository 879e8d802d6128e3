// The web views follow the desktop's colour scheme (prefers-color-scheme in pages).
#pragma once

namespace shell::gtk {

// Reads the settings portal's color-scheme without waiting for it, and follows its changes:
// a dark or light preference sets the toolkit's dark-theme preference, which the engine turns
// into prefers-color-scheme. Without a running portal (it is not started for this) or without a
// preference, the GTK theme decides, as the engine does on its own.
void follow_desktop_colour_scheme();

}  // namespace shell::gtk
