/*
 * Reads the user's light or dark choice from the registry, recognises the message announcing a
 * change and applies the choice to a title bar. No state is kept, so callers read again after a
 * change.
 */
#include "colours.h"

#include <dwmapi.h>

#include <cwchar>

namespace shell::win32 {
namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE: 20 from Windows 10 20H1; MinGW's headers may lack the name.
constexpr DWORD kImmersiveDarkMode = 20;

}  // namespace

bool system_prefers_dark_apps() {
  DWORD light = 1;
  DWORD size = sizeof light;
  const LSTATUS read = ::RegGetValueW(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  // A value of another type also fails the read and counts as light.
  return read == ERROR_SUCCESS && light == 0;
}

bool is_colour_setting_change(LPARAM lparam) {
  const auto* area = reinterpret_cast<const wchar_t*>(lparam);
  return area != nullptr && std::wcscmp(area, L"ImmersiveColorSet") == 0;
}

void set_dark_title_bar(HWND window, bool dark) {
  const BOOL value = dark ? TRUE : FALSE;
  (void)::DwmSetWindowAttribute(window, kImmersiveDarkMode, &value, sizeof value);
}

}  // namespace shell::win32
