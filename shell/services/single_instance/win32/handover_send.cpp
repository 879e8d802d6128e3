#include "single_instance/win32/handover_send.h"

#include <windows.h>

#include <thread>

#include "single_instance/handover.h"
#include "win32/system_error.h"

namespace shell::single_instance {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPollInterval{20};

HWND find_window(const std::wstring& name, std::chrono::milliseconds find) {
  const Clock::time_point until = Clock::now() + find;
  while (true) {
    if (HWND w = ::FindWindowExW(HWND_MESSAGE, nullptr, name.c_str(), name.c_str())) return w;
    if (Clock::now() >= until) return nullptr;
    std::this_thread::sleep_for(kPollInterval);
  }
}

}  // namespace

SendResult send_handover(const std::wstring& window_name, unsigned long id,
                         std::string_view message, std::chrono::milliseconds find,
                         std::chrono::milliseconds answer) {
  HWND target = find_window(window_name, find);
  if (target == nullptr) return {SendStatus::no_window, {}};

  // The running instance raises its main window when it handles the launch; only the process
  // the user just started may hand it the right to take the foreground.
  DWORD pid = 0;
  ::GetWindowThreadProcessId(target, &pid);
  if (pid != 0) ::AllowSetForegroundWindow(pid);

  COPYDATASTRUCT data{};
  data.dwData = id;
  data.cbData = static_cast<DWORD>(message.size());
  data.lpData = const_cast<char*>(message.data());
  DWORD_PTR answered = FALSE;
  const auto timeout = static_cast<UINT>(answer.count());
  const UINT flags = SMTO_BLOCK | SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT;
  ::SetLastError(ERROR_SUCCESS);
  const LRESULT sent = ::SendMessageTimeoutW(
      target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), flags, timeout, &answered);
  if (sent == 0) {
    const DWORD code = ::GetLastError();
    // A hung receiver fails at once (SMTO_ABORTIFHUNG) or at the deadline; both are timeouts.
    if (code == ERROR_TIMEOUT || code == ERROR_SUCCESS) return {SendStatus::timed_out, {}};
    return {SendStatus::failed, win32::system_error_text(code)};
  }
  if (answered != TRUE) return {SendStatus::not_handled, {}};
  return {SendStatus::handled, {}};
}

}  // namespace shell::single_instance
