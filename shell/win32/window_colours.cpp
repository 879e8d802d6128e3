// The window follows the system's light/dark choice for apps, live: the title bar (DWM) and the
// pages' preferred colour scheme (the profile's, so prefers-color-scheme matches the frame).
// Before any page paints, the web view shows the start page's background, not white.
#include "colours.h"
#include "newer_interface.h"
#include "webview2_window.h"

namespace shell::win32 {

void WebView2Window::set_start_background() {
  auto controller2 = newer_interface<ICoreWebView2Controller2>(
      controller_.get(), IID_ICoreWebView2Controller2, "ICoreWebView2Controller2",
      "the web view is white until the first page paints");
  if (!controller2) return;
  COREWEBVIEW2_COLOR colour{};
  colour.A = 255;
  colour.R = kStartPageRed;
  colour.G = kStartPageGreen;
  colour.B = kStartPageBlue;
  (void)controller2->put_DefaultBackgroundColor(colour);
}

void WebView2Window::apply_colour_scheme() {
  const bool dark = system_prefers_dark_apps();
  if (hwnd_ != nullptr) set_dark_title_bar(hwnd_, dark);
  if (!view_) return;
  auto view13 = newer_interface<ICoreWebView2_13>(
      view_.get(), IID_ICoreWebView2_13, "ICoreWebView2_13",
      "the pages' preferred colour scheme is the runtime's default");
  if (!view13) return;
  ComPtr<ICoreWebView2Profile> profile;
  if (FAILED(view13->get_Profile(profile.put())) || !profile) return;
  (void)profile->put_PreferredColorScheme(dark ? COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK
                                               : COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT);
}

}  // namespace shell::win32
