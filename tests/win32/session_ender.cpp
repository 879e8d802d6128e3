// Acts on the client's top-level window from outside, as Windows and the user would:
//   session_ender <out.json> <title> place <x> <y> <width> <height>   restores and places it
//   session_ender <out.json> <title> end-session     WM_QUERYENDSESSION, then WM_ENDSESSION(TRUE)
// and writes what it saw: the window's frame and client rectangles after placing, the answer to
// WM_QUERYENDSESSION, and whether the window was gone when WM_ENDSESSION returned.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "win32/process.h"
#include "win32/utf16.h"

namespace {

using nlohmann::json;

HWND find_client_window(const std::wstring& title) {
  for (int i = 0; i < 300; ++i) {
    if (HWND w = ::FindWindowW(L"OrvaneTraderWindow", title.c_str())) return w;
    ::Sleep(100);
  }
  return nullptr;
}

json rects(HWND w) {
  RECT frame{}, client{};
  ::GetWindowRect(w, &frame);
  ::GetClientRect(w, &client);
  return json{
      {"frame", {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top}},
      {"client", {client.right, client.bottom}},
      {"maximized", ::IsZoomed(w) != FALSE}};
}

}  // namespace

int main() {
  const auto args = shell::win32::process_arguments();
  if (args.size() < 4) return 64;
  HWND w = find_client_window(shell::win32::to_utf16(args[2]));
  if (w == nullptr) return 2;
  const std::string& what = args[3];
  json out;
  constexpr UINT flags = SMTO_BLOCK | SMTO_ABORTIFHUNG;
  if (what == "place" && args.size() == 8) {
    if (::IsZoomed(w)) ::ShowWindow(w, SW_RESTORE);
    ::SetWindowPos(w, nullptr, std::stoi(args[4]), std::stoi(args[5]), std::stoi(args[6]),
                   std::stoi(args[7]), SWP_NOZORDER | SWP_NOACTIVATE);
    ::Sleep(500);  // the window manager's answer to the move
    out = rects(w);
  } else if (what == "end-session") {
    DWORD_PTR query = 0, ended = 0;
    const bool asked = ::SendMessageTimeoutW(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, flags,
                                             10000, &query) != 0;
    const bool told =
        ::SendMessageTimeoutW(w, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, flags, 20000, &ended) != 0;
    out = json{{"query_answered", asked},
               {"query", static_cast<long long>(query)},
               {"end_answered", told},
               {"window_after", ::IsWindow(w) != FALSE}};
  } else {
    return 64;
  }
  std::ofstream(std::filesystem::path(shell::win32::to_utf16(args[1])), std::ios::binary)
      << out.dump();
  return 0;
}
