// The main thread's queue on Windows: tasks wait in a list and a message-only window of the main
// thread runs them when its message arrives, so they run inside whatever message loop turns
// there (the event loop, a modal dialog, a window being moved).
#include "../main_context.h"

#include <windows.h>

#include <deque>
#include <mutex>
#include <utility>

#include "main_queue.h"

namespace shell {
namespace {

constexpr UINT kRunQueued = WM_APP + 1;
constexpr wchar_t kClass[] = L"OrvaneMainQueue";

struct Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  HWND window = nullptr;
  bool wake_posted = false;
};

Queue& queue() {
  static Queue q;
  return q;
}

// The thread that ran the program's static initialisers is the main thread.
const DWORD g_main_thread = ::GetCurrentThreadId();

void run_queued() {
  Queue& q = queue();
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(q.mutex);
      q.wake_posted = false;
      if (q.tasks.empty()) return;
      task = std::move(q.tasks.front());
      q.tasks.pop_front();
    }
    task();
  }
}

LRESULT CALLBACK queue_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kRunQueued) {
    run_queued();
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

void wake(Queue& q) {
  // Called with the lock held.
  if (q.window != nullptr && !q.wake_posted) {
    q.wake_posted = ::PostMessageW(q.window, kRunQueued, 0, 0) != FALSE;
  }
}

}  // namespace

namespace win32 {

bool on_main_thread() { return ::GetCurrentThreadId() == g_main_thread; }

bool start_main_queue() {
  if (!on_main_thread()) return false;
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  if (q.window != nullptr) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = queue_proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kClass;
  ::RegisterClassExW(&wc);
  q.window = ::CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                               nullptr);
  // Tasks queued before the window existed run now.
  if (!q.tasks.empty()) wake(q);
  return q.window != nullptr;
}

}  // namespace win32

void invoke_on_default_context(std::function<void()> fn) {
  if (win32::on_main_thread()) {
    fn();
    return;
  }
  post_to_default_context(std::move(fn));
}

void post_to_default_context(std::function<void()> fn) {
  if (win32::on_main_thread()) (void)win32::start_main_queue();
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  q.tasks.push_back(std::move(fn));
  wake(q);
}

}  // namespace shell
