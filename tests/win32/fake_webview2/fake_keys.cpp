// Keys of the simulated engine (the controller's AcceleratorKeyPressed).
//   {"do": "key", "vk": 82, "ctrl": true, "shift": false, "alt": false, "repeat": false}
// The engine runs inside the client's thread, so the modifiers are set in that thread's keyboard
// state for the event, where GetKeyState reads them (IDL, VirtualKey: "Verify whether Ctrl or Alt
// are pressed by running GetKeyState(VK_CONTROL) or GetKeyState(VK_MENU)"). A key goes down, then
// up, each one event (IDL: the event "runs when an accelerator key or key combo is pressed or
// released"); with Alt it is a system key.
#include "fake_features.h"

namespace fake {
namespace {

class Args final : public Object<ICoreWebView2AcceleratorKeyPressedEventArgs2Stub,
                                 IID_ICoreWebView2AcceleratorKeyPressedEventArgs,
                                 IID_ICoreWebView2AcceleratorKeyPressedEventArgs2> {
 public:
  Args(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT vk, bool repeat) : kind_(kind), vk_(vk) {
    status_.RepeatCount = 1;
    status_.WasKeyDown = repeat ? TRUE : FALSE;
    status_.IsKeyReleased = kind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP ||
                                    kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP
                                ? TRUE
                                : FALSE;
    status_.ScanCode = ::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  }
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* v) override {
    *v = kind_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* v) override {
    *v = vk_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* v) override {
    *v = static_cast<INT>(1 | (status_.ScanCode << 16) | (status_.WasKeyDown ? 1u << 30 : 0) |
                          (status_.IsKeyReleased ? 1u << 31 : 0));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* v) override {
    *v = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* v) override {
    *v = handled_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override {
    handled_ = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsBrowserAcceleratorKeyEnabled(BOOL* v) override {
    *v = browser_key_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsBrowserAcceleratorKeyEnabled(BOOL v) override {
    browser_key_ = v;
    return S_OK;
  }
  bool handled() const { return handled_ != FALSE; }

 private:
  COREWEBVIEW2_KEY_EVENT_KIND kind_;
  UINT vk_;
  COREWEBVIEW2_PHYSICAL_KEY_STATUS status_{};
  BOOL handled_ = FALSE;
  BOOL browser_key_ = TRUE;
};

const bool registered = register_step("key", [](const json& step, const Current& now) {
  auto* keys = dynamic_cast<KeyEvents*>(now.controller);
  if (keys == nullptr) return;
  const UINT vk = step.value("vk", 0u);
  // EnableWindow: a disabled window "does not receive keyboard or mouse input", nor the web view
  // inside it (as under a modal dialog that disabled its owner).
  if (now.parent != nullptr && !::IsWindowEnabled(now.parent)) {
    record(json{{"event", "key_not_delivered"}, {"vk", vk}, {"reason", "window disabled"}});
    return;
  }
  const bool ctrl = step.value("ctrl", false), shift = step.value("shift", false),
             alt = step.value("alt", false), repeat = step.value("repeat", false);
  BYTE saved[256];
  ::GetKeyboardState(saved);
  BYTE held[256];
  std::copy(std::begin(saved), std::end(saved), std::begin(held));
  held[VK_CONTROL] = held[VK_LCONTROL] = ctrl ? 0x80 : 0;
  held[VK_SHIFT] = held[VK_LSHIFT] = shift ? 0x80 : 0;
  held[VK_MENU] = held[VK_LMENU] = alt ? 0x80 : 0;
  held[vk] = 0x80;
  ::SetKeyboardState(held);
  bool handled_down = false;
  for (bool down : {true, false}) {
    if (!down) {
      held[vk] = 0;
      ::SetKeyboardState(held);
    }
    const auto kind =
        alt ? (down ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN
                    : COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP)
            : (down ? COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN : COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP);
    auto* args = new Args(kind, vk, repeat && down);
    keys->accelerator_key.raise(now.controller, args);
    if (down) handled_down = args->handled();
    args->Release();
  }
  ::SetKeyboardState(saved);
  // IDL, Handled: TRUE "prevents the WebView from performing the default action for this
  // accelerator key"; FALSE lets the page have it.
  record(json{{"event", "accelerator_key"},
              {"vk", vk},
              {"ctrl", ctrl},
              {"shift", shift},
              {"alt", alt},
              {"handled", handled_down}});
});

}  // namespace
}  // namespace fake
