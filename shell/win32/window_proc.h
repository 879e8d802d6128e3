// One window procedure for every window class of the backend: it finds the object that a window
// belongs to and hands it the message; before the object is attached (the messages of
// CreateWindowEx) and after it is detached, the system's default answers.
#pragma once

#include <windows.h>

namespace shell::win32 {

// `Owner` answers `LRESULT handle(UINT, WPARAM, LPARAM)`.
template <class Owner>
LRESULT CALLBACK window_proc_of(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* owner = reinterpret_cast<Owner*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (owner == nullptr) return ::DefWindowProcW(hwnd, msg, wp, lp);
  return owner->handle(msg, wp, lp);
}

// From now on `owner` gets the window's messages.
template <class Owner>
void attach_window_proc(HWND hwnd, Owner* owner) {
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&window_proc_of<Owner>));
}

// The owner is going: the window's last messages get the default answers.
inline void detach_window_proc(HWND hwnd) { ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); }

}  // namespace shell::win32
