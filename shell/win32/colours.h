// The window's colours: the system's light/dark choice for apps, which the title bar and the
// pages' preferred colour scheme follow live, and the start page's background, which the window
// and the web view show before any page has painted (no white flash before the dark page).
#pragma once

#include <windows.h>

#include <cstdint>

namespace shell::win32 {

// The start page's background, #0B1B33.
inline constexpr std::uint8_t kStartPageRed = 0x0B, kStartPageGreen = 0x1B, kStartPageBlue = 0x33;
inline constexpr COLORREF kStartPageBackground =
    RGB(kStartPageRed, kStartPageGreen, kStartPageBlue);

// Settings > Personalisation > Colours, "Choose your default app mode": true for dark. Light
// when the setting is absent (systems before it had no dark mode for apps).
bool system_prefers_dark_apps();

// Whether a WM_SETTINGCHANGE says that setting may have changed.
bool is_colour_setting_change(LPARAM lparam);

// The title bar in the dark or light form (DWM's immersive dark mode; systems without it keep
// the light one).
void set_dark_title_bar(HWND window, bool dark);

}  // namespace shell::win32
