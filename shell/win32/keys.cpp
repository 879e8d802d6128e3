// The window's own keys (reload, zoom, full screen, close, history, print), taken before the page
// sees them (the controller's AcceleratorKeyPressed), as browsers' app windows do, and the
// runtime's other browser keys (find, its own print, DevTools, ...) turned off
// (ICoreWebView2Settings3). Which key does what: key_actions.h. The zoom is the window core's
// setting, remembered in the same file and form as on Linux.
#include "../src/key_actions.h"
#include "../src/main_context.h"
#include "newer_interface.h"
#include "user_activation.h"
#include "virtual_key.h"
#include "webview2_window.h"

namespace shell::win32 {
namespace {

bool held(int virtual_key) { return (::GetKeyState(virtual_key) & 0x8000) != 0; }

}  // namespace

void WebView2Window::connect_keys(ICoreWebView2Settings* settings) {
  if (auto settings3 = newer_interface<ICoreWebView2Settings3>(
          settings, IID_ICoreWebView2Settings3, "ICoreWebView2Settings3",
          "the runtime's own browser keys (find, its print, its zoom) stay on")) {
    // IDL: FALSE "disables all accelerator keys that access features specific to a web
    // browser"; AcceleratorKeyPressed is still raised for them.
    settings3->put_AreBrowserAcceleratorKeysEnabled(FALSE);
  }
  EventRegistrationToken token{};
  controller_->add_AcceleratorKeyPressed(
      make_handler<ICoreWebView2AcceleratorKeyPressedEventHandler>(
          IID_ICoreWebView2AcceleratorKeyPressedEventHandler,
          [this](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
            return on_accelerator_key(args);
          })
          .get(),
      &token);
  apply_remembered_zoom();
}

HRESULT WebView2Window::on_accelerator_key(ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
  COREWEBVIEW2_KEY_EVENT_KIND kind{};
  UINT vk = 0;
  if (FAILED(args->get_KeyEventKind(&kind)) || FAILED(args->get_VirtualKey(&vk))) return S_OK;
  const bool down = kind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN ||
                    kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN;
  // IDL: "Verify whether Ctrl or Alt are pressed by running GetKeyState(VK_CONTROL) or
  // GetKeyState(VK_MENU)."
  const KeyPress press{key_of_virtual_key(vk), held(VK_CONTROL), held(VK_SHIFT), held(VK_MENU)};
  // The user's own key on the page, which is all the engine shows us of the user's input (the
  // page's keys too: Ctrl+S may start the page's own export).
  if (down) user_activation().note_input(UserActivation::Clock::now());
  const std::optional<KeyAction> action = action_for_key(press);
  if (!action) return S_OK;  // the page's
  // IDL: Handled TRUE "prevents the WebView from performing the default action for this
  // accelerator key"; the release of one of ours is not the page's either.
  args->put_Handled(TRUE);
  if (!down) return S_OK;
  COREWEBVIEW2_PHYSICAL_KEY_STATUS status{};
  const bool repeat = SUCCEEDED(args->get_PhysicalKeyStatus(&status)) && status.WasKeyDown;
  const bool zoom = *action == KeyAction::zoom_in || *action == KeyAction::zoom_out;
  if (repeat && !zoom) return S_OK;  // held down: once
  // The engine waits for this handler's answer: the action runs after it.
  std::weak_ptr<WebView2Window> weak = weak_from_this();
  post_to_default_context([weak, action = *action] {
    if (auto self = weak.lock(); self && self->alive()) self->run_key_action(action);
  });
  return S_OK;
}

void WebView2Window::run_key_action(KeyAction action) {
  if (!view_ || !controller_) return;
  double level = 1.0;
  switch (action) {
    case KeyAction::reload:
      reload_page();
      break;
    case KeyAction::reload_bypassing_cache:
      reload_page(true);
      break;
    case KeyAction::zoom_in:
    case KeyAction::zoom_out:
    case KeyAction::zoom_reset:
      controller_->get_ZoomFactor(&level);
      // Remembered at once (the window core's zoom setting, the Linux file and form).
      if (auto next = core_.zoom.after_key(action, level)) controller_->put_ZoomFactor(*next);
      break;
    case KeyAction::toggle_fullscreen:
      (void)set_fullscreen(!before_fullscreen_.has_value());
      break;
    case KeyAction::close:
      // As the close button.
      ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
      break;
    case KeyAction::back: {
      BOOL can = FALSE;
      if (SUCCEEDED(view_->get_CanGoBack(&can)) && can) view_->GoBack();
      break;
    }
    case KeyAction::forward: {
      BOOL can = FALSE;
      if (SUCCEEDED(view_->get_CanGoForward(&can)) && can) view_->GoForward();
      break;
    }
    case KeyAction::print:
      if (auto view16 = newer_interface<ICoreWebView2_16>(
              view_.get(), IID_ICoreWebView2_16, "ICoreWebView2_16",
              "Ctrl+P prints through the page's window.print()")) {
        view16->ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND_BROWSER);
      } else {
        view_->ExecuteScript(L"window.print()", nullptr);
      }
      break;
  }
}

void WebView2Window::apply_remembered_zoom() {
  if (auto level = core_.zoom.remembered()) controller_->put_ZoomFactor(*level);
}

}  // namespace shell::win32
