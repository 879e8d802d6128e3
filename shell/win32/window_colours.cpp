// The window follows the system's light/dark choice for apps, live: the title bar (DWM) and the
// pages' preferred colour scheme (the profile's, so prefers-color-scheme matches the frame).
// Before any page paints, the web view shows the start page's background, not white: from the
// controller's creation where the runtime takes it in the options, else once it exists.
#include "colours.h"
#include "newer_interface.h"
#include "webview2_window.h"

namespace shell::win32 {
namespace {

COREWEBVIEW2_COLOR start_page_colour() {
  COREWEBVIEW2_COLOR colour{};
  colour.A = 255;
  colour.R = kStartPageRed;
  colour.G = kStartPageGreen;
  colour.B = kStartPageBlue;
  return colour;
}

}  // namespace

HRESULT WebView2Window::begin_controller(
    ICoreWebView2Environment* environment,
    ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) {
  // The IDL (DefaultBackgroundColor): "setting the color by API can still leave the app with a
  // white flicker before the `DefaultBackgroundColor` takes effect"; the controller options'
  // colour (ControllerOptions3) is there from the start.
  auto env10 = newer_interface<ICoreWebView2Environment10>(
      environment, IID_ICoreWebView2Environment10, "ICoreWebView2Environment10",
      "the start page's background is set once the web view exists");
  ComPtr<ICoreWebView2ControllerOptions> options;
  if (env10 && SUCCEEDED(env10->CreateCoreWebView2ControllerOptions(options.put())) && options) {
    auto options3 = newer_interface<ICoreWebView2ControllerOptions3>(
        options.get(), IID_ICoreWebView2ControllerOptions3, "ICoreWebView2ControllerOptions3",
        "the start page's background is set once the web view exists");
    if (options3 && SUCCEEDED(options3->put_DefaultBackgroundColor(start_page_colour()))) {
      return env10->CreateCoreWebView2ControllerWithOptions(hwnd_, options.get(), done);
    }
  }
  return environment->CreateCoreWebView2Controller(hwnd_, done);
}

void WebView2Window::set_start_background() {
  auto controller2 = newer_interface<ICoreWebView2Controller2>(
      controller_.get(), IID_ICoreWebView2Controller2, "ICoreWebView2Controller2",
      "the web view is white until the first page paints");
  if (!controller2) return;
  // Also where the options gave it: it stays the colour under pages without a background.
  (void)controller2->put_DefaultBackgroundColor(start_page_colour());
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
