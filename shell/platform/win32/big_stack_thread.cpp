// Windows form: CreateThread with the stack reserved at exactly the asked size.
#include "big_stack_thread.h"

#include <windows.h>

#include "win32/handle.h"
#include "win32/system_error.h"
#include "win32/utf16.h"

namespace shell {
namespace {

struct ThreadTask {
  const std::function<void()>* fn;
  std::wstring name;
};

// SetThreadDescription exists from Windows 10 1607 on; the name only helps debuggers, so older
// systems go without it.
void name_current_thread(const std::wstring& name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  FARPROC proc = ::GetProcAddress(kernel, "SetThreadDescription");
  if (proc == nullptr) return;
  auto set = reinterpret_cast<SetDescription>(reinterpret_cast<void (*)()>(proc));
  set(::GetCurrentThread(), name.c_str());
}

DWORD WINAPI run_task(LPVOID arg) {
  auto* task = static_cast<ThreadTask*>(arg);
  name_current_thread(task->name);
  (*task->fn)();
  return 0;
}

}  // namespace

std::optional<std::string> run_on_thread_with_stack(std::size_t stack_bytes, const char* name,
                                                    const std::function<void()>& fn) {
  ThreadTask task{&fn, win32::to_utf16(name != nullptr ? name : "")};
  // Without the flag the size would only be the initial commit and the reservation would come
  // from the executable's header; with it, the reservation is the size asked for.
  win32::UniqueHandle thread(::CreateThread(nullptr, stack_bytes, &run_task, &task,
                                            STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!thread) return win32::system_error_text(::GetLastError());
  ::WaitForSingleObject(thread.get(), INFINITE);
  return std::nullopt;
}

}  // namespace shell
