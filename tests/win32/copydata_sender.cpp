// Sends raw WM_COPYDATA messages to the hand-over window of an identifier, and checks how each is
// answered: only a well-formed message with dwData 1542 (text) or 1543 (fields) is taken (TRUE);
// the others are ignored (FALSE). The running instance's record then shows which ones reached its
// callback.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "check.h"
#include "single_instance/handover.h"
#include "single_instance/win32/instance_names.h"
#include "win32/process.h"

namespace {

struct Message {
  const char* what;
  ULONG_PTR id;
  std::string data;
  bool null_data;
  LRESULT expected;
};

}  // namespace

int main() {
  const auto args = shell::win32::process_arguments();
  if (args.size() != 2) return 64;
  const auto names = shell::single_instance::win32_instance_names(args[1]);
  HWND target = ::FindWindowExW(HWND_MESSAGE, nullptr, names.window.c_str(), names.window.c_str());
  if (target == nullptr) {
    std::fprintf(stderr, "no hand-over window for %s\n", args[1].c_str());
    return 2;
  }
  using namespace std::string_literals;
  const std::string good = "C:\\work|C:\\app.exe|talvernfunded://ok"s + '\0';
  const Message messages[] = {
      {"another dwData", 1541, good, false, FALSE},
      // The field form's id with the text form's bytes: not a field form.
      {"text as fields", shell::single_instance::kWindowsCopydataFieldsId, good, false, FALSE},
      {"dwData 0", 0, good, false, FALSE},
      {"no NUL", shell::single_instance::kWindowsCopydataId, "C:\\|a.exe|talvernfunded://nonul",
       false, FALSE},
      {"no data", shell::single_instance::kWindowsCopydataId, "", true, FALSE},
      {"empty", shell::single_instance::kWindowsCopydataId, "", false, FALSE},
      {"too large", shell::single_instance::kWindowsCopydataId,
       std::string(shell::single_instance::kMaxHandoverBytes, 'x') + '\0', false, FALSE},
      {"invalid UTF-8", shell::single_instance::kWindowsCopydataId,
       "C:\\w|a.exe|bad\xff\xfe|end"s + '\0' + "after the NUL", false, TRUE},
      {"good", shell::single_instance::kWindowsCopydataId, good, false, TRUE},
  };
  for (const Message& m : messages) {
    COPYDATASTRUCT cds{};
    cds.dwData = m.id;
    cds.cbData = static_cast<DWORD>(m.data.size());
    cds.lpData = m.null_data ? nullptr : const_cast<char*>(m.data.data());
    DWORD_PTR answer = 12345;
    const LRESULT sent = ::SendMessageTimeoutW(
        target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_BLOCK, 5000, &answer);
    WIN32_CHECK(sent != 0, std::string(m.what) + ": not delivered");
    WIN32_CHECK(static_cast<LRESULT>(answer) == m.expected,
                std::string(m.what) + ": answered " + std::to_string(answer));
    std::printf("%s: answered %llu\n", m.what, static_cast<unsigned long long>(answer));
  }
  return win32_test::exit_status();
}
