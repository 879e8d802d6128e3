/*
 * Rewrites the executable's import table so that its calls to DwmSetWindowAttribute land in a
 * recorder, which notes dark mode requests by window and then passes the call on.
 * hook_system_calls() makes the swap and keeps the address it displaced, which the recorder needs
 * for forwarding. dark_title_bar() later reads the map that the recorder fills, so it knows only
 * of calls made through that import after the hook.
 */
#include "system_calls.h"

#include <cstring>
#include <map>

#include "fake_engine.h"

namespace fake {
namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE (Windows 10 20H1 and later; 19 before that).
constexpr DWORD kImmersiveDarkMode = 20;

using SetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
SetWindowAttributeFn g_set_window_attribute = nullptr;
std::map<HWND, bool> g_dark;

HRESULT WINAPI recorded_set_window_attribute(HWND hwnd, DWORD attribute, LPCVOID value,
                                             DWORD size) {
  // Attribute 20 with a BOOL-sized value is the only call noted; others go straight to forwarding.
  // The null and size tests must come before the value is read as a BOOL.
  if (attribute == kImmersiveDarkMode && value != nullptr && size == sizeof(BOOL)) {
    const bool dark = *static_cast<const BOOL*>(value) != FALSE;
    g_dark[hwnd] = dark;
    record(json{{"event", "dwm_attribute"}, {"name", "USE_IMMERSIVE_DARK_MODE"}, {"value", dark}});
  }
  return g_set_window_attribute != nullptr ? g_set_window_attribute(hwnd, attribute, value, size)
                                           : E_NOTIMPL;
}

// Points the executable's import of `dll`!`name` at `replacement`; the old target, or null.
void* redirect_import(const char* dll, const char* name, void* replacement) {
  // A null name yields the module of the process's executable, so imports of other loaded DLLs
  // stay as they are. The table's addresses are offsets from this base.
  auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return nullptr;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
       d->Name != 0; ++d) {
    if (::lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
    // The two arrays run in parallel: the first still names each function, while the loader has
    // overwritten the second with addresses. They must advance together, or the wrong slot is
    // replaced.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      // An import by ordinal has no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* by_name =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), name) != 0) continue;
      // The slot's page may be read-only, so it is made writable for the swap and its former
      // protection is put back afterwards.
      DWORD protection = 0;
      ::VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &protection);
      void* old = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      ::VirtualProtect(&slots->u1.Function, sizeof(void*), protection, &protection);
      return old;
    }
  }
  return nullptr;
}

}  // namespace

void hook_system_calls() {
  g_set_window_attribute = reinterpret_cast<SetWindowAttributeFn>(
      redirect_import("dwmapi.dll", "DwmSetWindowAttribute",
                      reinterpret_cast<void*>(&recorded_set_window_attribute)));
  record(json{{"event", "hooked"}, {"DwmSetWindowAttribute", g_set_window_attribute != nullptr}});
}

std::optional<bool> dark_title_bar(HWND window) {
  auto it = g_dark.find(window);
  // No entry differs from a stored false, which means that the client asked for a light title bar.
  if (it == g_dark.end()) return std::nullopt;
  return it->second;
}

}  // namespace fake
