// Answers the client's dialogs as a user would, one after another: for each step it waits for a
// new visible dialog (class #32770) with the step's title, records what the dialog shows (its
// texts, its buttons, the file name it offers, its owner's title), optionally types a file name,
// and presses the named button. The record (JSON, one object per dialog) is rewritten whole after
// every step, so a reader never sees half of it.
//   dialog_driver.exe <record> <seconds>
//   "title=<t>;press=<button>[;file=<name>][;same=1][;hold=<file>]"...
//   "...[;type=<text>][;check=1]"
// ("same=1": a dialog of an earlier step that is still open, such as a save dialog after its
// overwrite question was answered No; "hold=<file>": press only once that file exists;
// "press=#dismiss": close it without an answer, as its close button does; "press=#none": leave
// it open; "type=<text>": type into its edit field; "check=1": tick its check box.) The record
// also names its check boxes, the text its edit field offers and whether its owner takes input.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "win32/utf16.h"

namespace {

using shell::win32::to_utf16;
using shell::win32::to_utf8;

// Closes the dialog as its close button would, without an answer.
const std::string kDismiss = "#dismiss";
// Leaves it open (the test closes the window under it).
const std::string kNone = "#none";

// The file-name field of the system's save dialog: the combo box cmb13, or the edit edt1.
constexpr int kFileCombo = 0x47c;
constexpr int kFileEdit = 0x480;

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

std::string without_ampersands(std::string s) {
  std::erase(s, '&');
  return s;
}

bool is_check_box(HWND w) {
  const LONG_PTR type = ::GetWindowLongPtrW(w, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
}

// Another process's edit text: GetWindowText only reads captions there.
std::wstring edit_text(HWND w) {
  wchar_t text[1024] = L"";
  DWORD_PTR got = 0;
  ::SendMessageTimeoutW(w, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 2000,
                        &got);
  return std::wstring(text, got);
}

struct Step {
  std::string title, press, file, type;
  bool check = false;
  bool same = false;  // the dialog of an earlier step, still open
  std::string hold;   // a file to wait for before pressing (while the test looks at the dialog)
};

Step parse_step(const std::string& text) {
  Step step;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(at, end - at);
    const std::size_t eq = part.find('=');
    if (eq != std::string::npos) {
      const std::string key = part.substr(0, eq), value = part.substr(eq + 1);
      if (key == "title") step.title = value;
      if (key == "press") step.press = value;
      if (key == "file") step.file = value;
      if (key == "same") step.same = value == "1";
      if (key == "hold") step.hold = value;
      if (key == "type") step.type = value;
      if (key == "check") step.check = value == "1";
    }
    at = end + 1;
  }
  return step;
}

// Every descendant: task dialogs keep their texts and buttons in a child window of their own.
void collect(HWND dialog, std::vector<HWND>& out) {
  ::EnumChildWindows(
      dialog,
      [](HWND c, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(c);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
}

HWND button_of(HWND dialog, const std::string& text) {
  std::vector<HWND> children;
  collect(dialog, children);
  for (HWND c : children) {
    if (::IsWindowVisible(c) && class_of(c) == "Button" && !is_check_box(c) &&
        without_ampersands(text_of(c)) == text) {
      return c;
    }
  }
  return nullptr;
}

// A visible dialog with the title and the button to press (one that is closing has none left).
HWND find_dialog(const std::string& title, const std::string& press, const std::set<HWND>& seen) {
  struct Search {
    const std::string& title;
    const std::string& press;
    const std::set<HWND>& seen;
    HWND found = nullptr;
  } search{title, press, seen};
  ::EnumWindows(
      [](HWND w, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (class_of(w) == "#32770" && ::IsWindowVisible(w) && text_of(w) == s->title &&
            !s->seen.count(w) &&
            (s->press == kDismiss || s->press == kNone || button_of(w, s->press) != nullptr)) {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void write_record(const std::filesystem::path& record, const nlohmann::json& out) {
  std::filesystem::path partial = record;
  partial += L".partial";
  {
    std::ofstream file(partial, std::ios::binary);
    file << out.dump() << '\n';
  }
  ::MoveFileExW(partial.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 64;
  const std::filesystem::path record(to_utf16(argv[1]));
  const int seconds = std::atoi(argv[2]);
  nlohmann::json out = nlohmann::json::array();
  std::set<HWND> seen;
  for (int i = 3; i < argc; ++i) {
    const Step step = parse_step(argv[i]);
    HWND dialog = nullptr;
    for (int t = 0; t < seconds * 20 && dialog == nullptr; ++t) {
      dialog = find_dialog(step.title, step.press, step.same ? std::set<HWND>{} : seen);
      if (dialog == nullptr) ::Sleep(50);
    }
    if (dialog == nullptr) {
      out.push_back({{"title", step.title}, {"found", false}});
      write_record(record, out);
      return 1;
    }
    seen.insert(dialog);
    ::Sleep(200);  // let it finish laying itself out
    std::vector<HWND> children;
    collect(dialog, children);
    nlohmann::json texts = nlohmann::json::array(), buttons = nlohmann::json::array(),
                   checks = nlohmann::json::array();
    HWND button = nullptr, check = nullptr, edit = nullptr;
    for (HWND c : children) {
      if (!::IsWindowVisible(c)) continue;
      const std::string cls = class_of(c), text = text_of(c);
      if (cls == "Static" && !text.empty()) texts.push_back(text);
      if (cls == "Edit" && edit == nullptr && ::GetDlgCtrlID(c) != kFileEdit) edit = c;
      if (cls == "Button" && is_check_box(c)) {
        checks.push_back(without_ampersands(text));
        if (check == nullptr) check = c;
      } else if (cls == "Button" && !text.empty()) {
        buttons.push_back(without_ampersands(text));
        if (without_ampersands(text) == step.press && button == nullptr) button = c;
      }
    }
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    // The client enables its window again from its own loop once the dialog is up: a moment on a
    // loaded machine.
    for (int t = 0; t < 40 && owner != nullptr && !::IsWindowEnabled(owner); ++t) ::Sleep(50);
    nlohmann::json entry = {{"title", step.title},
                            {"found", true},
                            {"texts", texts},
                            {"buttons", buttons},
                            {"press", step.press},
                            {"pressed", button != nullptr},
                            {"owner", owner != nullptr ? text_of(owner) : ""},
                            {"owner_enabled", owner != nullptr && ::IsWindowEnabled(owner)},
                            {"checks", checks}};
    HWND file = nullptr;
    for (int id : {kFileEdit, kFileCombo}) {
      HWND c = ::GetDlgItem(dialog, id);
      if (file == nullptr && c != nullptr && ::IsWindowVisible(c)) file = c;
    }
    if (file == nullptr && edit != nullptr) {
      entry["field"] = to_utf8(edit_text(edit));
      if (!step.type.empty())
        ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(to_utf16(step.type).c_str()));
    }
    if (step.check && check != nullptr) {
      DWORD_PTR ignored = 0;
      ::SendMessageTimeoutW(check, BM_CLICK, 0, 0, SMTO_BLOCK, 2000, &ignored);
    }
    entry["checked"] = check != nullptr && ::SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (file != nullptr) {
      entry["offered"] = to_utf8(edit_text(file));
      if (!step.file.empty())
        ::SendMessageW(file, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(to_utf16(step.file).c_str()));
    }
    out.push_back(entry);
    write_record(record, out);
    if (step.press == kNone) continue;
    if (button == nullptr && step.press != kDismiss) return 1;
    if (!step.hold.empty()) {
      const std::filesystem::path go(to_utf16(step.hold));
      std::error_code ec;
      for (int t = 0; t < seconds * 20 && !std::filesystem::exists(go, ec); ++t) ::Sleep(50);
    }
    if (button == nullptr) {
      ::PostMessageW(dialog, WM_CLOSE, 0, 0);  // its close button
      continue;
    }
    // Posted: the dialog may open another one (the overwrite question) before it returns.
    ::PostMessageW(::GetParent(button), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
  }
  return 0;
}
