#include "single_instance/win32/handover_window.h"

#include <windows.h>

#include <string_view>

#include "win32/handle.h"
#include "win32/system_error.h"

namespace shell::single_instance {

struct HandoverWindow::State {
  std::wstring name;
  Callback on_handover;
  HINSTANCE module = nullptr;
  ATOM window_class = 0;
  win32::UniqueWindow window;
};

namespace {

// TRUE tells the sender its launch was handled; anything not ours, or not well-formed, is FALSE.
LRESULT handle_copydata(HandoverWindow::State& state, const COPYDATASTRUCT* data) {
  if (data == nullptr || data->lpData == nullptr || data->cbData == 0) return FALSE;
  auto handover = decode_windows_message(
      static_cast<unsigned long>(data->dwData),
      std::string_view(static_cast<const char*>(data->lpData), data->cbData));
  if (!handover) return FALSE;
  // Nothing may unwind through the window procedure into the system's dispatcher.
  try {
    state.on_handover(std::move(*handover));
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* state = reinterpret_cast<HandoverWindow::State*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_COPYDATA && state != nullptr) {
    return handle_copydata(*state, reinterpret_cast<const COPYDATASTRUCT*>(lparam));
  }
  return ::DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace

Result<std::unique_ptr<HandoverWindow>> HandoverWindow::create(const std::wstring& name,
                                                               Callback on_handover) {
  auto state = std::make_unique<State>();
  state->name = name;
  state->on_handover = std::move(on_handover);
  state->module = ::GetModuleHandleW(nullptr);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &window_proc;
  wc.hInstance = state->module;
  wc.lpszClassName = state->name.c_str();
  state->window_class = ::RegisterClassExW(&wc);
  if (state->window_class == 0) {
    return Error{"cannot register the hand-over window class: " +
                 win32::system_error_text(::GetLastError())};
  }
  // A message-only window: never shown, not enumerated, found only through FindWindowEx with
  // HWND_MESSAGE, and it needs no desktop to exist.
  state->window.reset(::CreateWindowExW(0, state->name.c_str(), state->name.c_str(), 0, 0, 0, 0, 0,
                                        HWND_MESSAGE, nullptr, state->module, state.get()));
  if (!state->window) {
    const DWORD code = ::GetLastError();
    ::UnregisterClassW(state->name.c_str(), state->module);
    return Error{"cannot create the hand-over window: " + win32::system_error_text(code)};
  }
  // The message filter is left as the system sets it: processes of lower integrity (sandboxed
  // ones among them) cannot send us hand-overs. A launch by the same user reaches us, except
  // when this instance runs elevated; that launch then fails rather than widen the filter.
  return std::unique_ptr<HandoverWindow>(new HandoverWindow(std::move(state)));
}

HandoverWindow::HandoverWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}

HandoverWindow::~HandoverWindow() {
  state_->window.reset();
  ::UnregisterClassW(state_->name.c_str(), state_->module);
}

}  // namespace shell::single_instance
