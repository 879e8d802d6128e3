// A page's own full screen (the Fullscreen API, a video's button): WebView2 only reports it
// (ContainsFullScreenElementChanged), so the window goes full screen and back itself, and marks
// that the page asked, so the window state does not carry it into the next run (the user's F11
// is carried), nor the loss of "maximized" on the way.
#include "webview2_window.h"

namespace shell::win32 {

void WebView2Window::connect_page_fullscreen() {
  EventRegistrationToken token{};
  view_->add_ContainsFullScreenElementChanged(
      make_handler<ICoreWebView2ContainsFullScreenElementChangedEventHandler>(
          IID_ICoreWebView2ContainsFullScreenElementChangedEventHandler,
          [this](ICoreWebView2* sender, IUnknown*) -> HRESULT {
            BOOL on = FALSE;
            if (FAILED(sender->get_ContainsFullScreenElement(&on))) return S_OK;
            if (on) {
              if (before_fullscreen_) return S_OK;  // the user's full screen already
              page_fullscreen_ = true;
              maximized_before_page_fullscreen_ = ::IsZoomed(hwnd_) != FALSE;
              (void)set_fullscreen(true);
            } else if (page_fullscreen_) {
              page_fullscreen_ = false;
              (void)set_fullscreen(false);
            }
            return S_OK;
          })
          .get(),
      &token);
}

}  // namespace shell::win32
