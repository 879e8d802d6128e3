// How the program shows itself to the desktop: its name and class, its icons, and the
// launcher's leave to bring the window forward.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "shell/app_config.h"

namespace shell::gtk {

// Names the program after `identifier` before the toolkit starts, so the window's WM_CLASS
// (X11) and app id (Wayland) are the desktop entry's ID and docks group the window with its
// launcher. Nothing for an empty identifier.
void name_program(const std::string& identifier);
// The X11 class as well, once the toolkit runs (GDK derives a capitalised one otherwise).
void name_program_class(const std::string& identifier);

// `icon` and every image of `other_sizes` as the window's icons: _NET_WM_ICON carries them all
// and the desktop picks the size it shows. An image whose bytes do not match its size is left
// out.
void set_window_icons(GtkWindow* window, const RgbaImage& icon,
                      const std::vector<RgbaImage>& other_sizes);

// Hands the window the token a second launch brought (see shell/activation_token.h), if any,
// before it is presented: the X11 startup id's time and the Wayland activation token are what
// let the window manager raise it instead of treating the request as focus stealing.
void use_activation_token(GtkWindow* window);

}  // namespace shell::gtk
