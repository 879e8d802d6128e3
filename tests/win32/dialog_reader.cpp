// Waits for a message box (a top-level dialog of class #32770 with the given title; Wine shows
// dialogs of its own while a prefix is updated) to appear, records its title, its
// texts and the other top-level windows of the process that shows it, as JSON in the file named
// by its first argument, then (once the file named by the third argument exists, when given)
// dismisses it as a user would with its OK button (or the button named).
//   dialog_reader.exe <record> <title> [seconds [go-file [ok|cancel|yes|no]]]
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "win32/utf16.h"

namespace {

using shell::win32::to_utf16;
using shell::win32::to_utf8;

std::string text_of(HWND w) {
  wchar_t buf[2048];
  const int n = ::GetWindowTextW(w, buf, 2048);
  return to_utf8(std::wstring_view(buf, static_cast<std::size_t>(n)));
}

std::string class_of(HWND w) {
  wchar_t buf[256];
  const int n = ::GetClassNameW(w, buf, 256);
  return to_utf8(std::wstring_view(buf, static_cast<std::size_t>(n)));
}

HWND find_dialog(const std::string& title) {
  struct Search {
    const std::string& title;
    HWND found = nullptr;
  } search{title};
  ::EnumWindows(
      [](HWND w, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (class_of(w) == "#32770" && ::IsWindowVisible(w) && text_of(w) == s->title) {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 64;
  const std::string title = argv[2];
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 30;
  HWND dialog = nullptr;
  for (int i = 0; i < seconds * 20 && dialog == nullptr; ++i) {
    dialog = find_dialog(title);
    if (dialog == nullptr) ::Sleep(50);
  }
  nlohmann::json out;
  if (dialog != nullptr) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(dialog, &pid);
    std::vector<std::string> texts;
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
      if (class_of(c) == "Static" && !text_of(c).empty()) texts.push_back(text_of(c));
    }
    struct Search {
      DWORD pid;
      HWND dialog;
      nlohmann::json windows = nlohmann::json::array();
    } search{pid, dialog};
    ::EnumWindows(
        [](HWND w, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          DWORD owner = 0;
          ::GetWindowThreadProcessId(w, &owner);
          if (owner == s->pid && w != s->dialog && ::IsWindowVisible(w)) {
            s->windows.push_back({{"class", class_of(w)}, {"title", text_of(w)}});
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    out = {{"title", text_of(dialog)}, {"texts", texts}, {"other_windows", search.windows}};
  }
  bool written = false;
  {
    // Whole under a temporary name, then renamed, so a reader never sees half a record.
    const std::filesystem::path record(to_utf16(argv[1]));
    std::filesystem::path partial = record;
    partial += L".partial";
    std::ofstream file(partial, std::ios::binary);
    file << out.dump() << '\n';
    file.close();
    written = file.good() &&
              ::MoveFileExW(partial.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  }
  if (dialog == nullptr) return 1;
  if (argc > 4) {
    const std::filesystem::path go(to_utf16(argv[4]));
    std::error_code ec;
    for (int i = 0; i < seconds * 20 && !std::filesystem::exists(go, ec); ++i) ::Sleep(50);
  }
  const std::string name = argc > 5 ? argv[5] : "ok";
  const int button = name == "cancel" ? IDCANCEL
                     : name == "yes"  ? IDYES
                     : name == "no"   ? IDNO
                                      : IDOK;
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  return written ? 0 : 1;
}
