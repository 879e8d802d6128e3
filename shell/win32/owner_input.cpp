#include "owner_input.h"

#include <map>
#include <string_view>

namespace shell::win32 {
namespace {

constexpr UINT kIntervalMs = 50;
constexpr int kTries = 100;  // 5 s: a dialog that takes longer to come keeps its owner disabled

struct Watch {
  HWND owner;
  int tries_left;
};

std::map<UINT_PTR, Watch>& watches() {
  static std::map<UINT_PTR, Watch> w;
  return w;
}

struct Search {
  HWND owner;
  bool found = false;
};

BOOL CALLBACK find_owned_dialog(HWND w, LPARAM data) {
  auto* s = reinterpret_cast<Search*>(data);
  wchar_t cls[16] = {};
  ::GetClassNameW(w, cls, 16);
  if (::GetWindow(w, GW_OWNER) == s->owner && ::IsWindowVisible(w) &&
      std::wstring_view(cls) == L"#32770") {
    s->found = true;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK look(HWND, UINT, UINT_PTR timer, DWORD) {
  auto it = watches().find(timer);
  if (it == watches().end()) {
    ::KillTimer(nullptr, timer);
    return;
  }
  Watch& w = it->second;
  Search s{w.owner};
  if (::IsWindow(w.owner))
    ::EnumThreadWindows(::GetCurrentThreadId(), find_owned_dialog, LPARAM(&s));
  if (s.found) ::EnableWindow(w.owner, TRUE);
  if (s.found || --w.tries_left <= 0 || !::IsWindow(w.owner)) {
    ::KillTimer(nullptr, timer);
    watches().erase(it);
  }
}

}  // namespace

void enable_owner_under_dialog(HWND owner) {
  // A thread timer: its WM_TIMER is dispatched by whichever loop runs, the dialog's too.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, kIntervalMs, look);
  if (timer != 0) watches()[timer] = Watch{owner, kTries};
}

}  // namespace shell::win32
