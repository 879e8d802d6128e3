#include "big_stack_thread.h"

#include <pthread.h>

#include <cstring>

namespace shell {
namespace {

struct ThreadTask {
  const std::function<void()>* fn;
  const char* name;
};

void* run_task(void* arg) {
  auto* task = static_cast<ThreadTask*>(arg);
  // Linux limits thread names to 15 bytes; a longer one is only cosmetic, so it is cut.
  char name[16] = {};
  std::strncpy(name, task->name, sizeof name - 1);
  pthread_setname_np(pthread_self(), name);
  (*task->fn)();
  return nullptr;
}

}  // namespace

std::optional<std::string> run_on_thread_with_stack(std::size_t stack_bytes, const char* name,
                                                    const std::function<void()>& fn) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) return std::string(std::strerror(rc));
  // An explicit size overrides whatever RLIMIT_STACK or the C library would pick.
  int rc = pthread_attr_setstacksize(&attr, stack_bytes);
  ThreadTask task{&fn, name};
  pthread_t thread;
  if (rc == 0) rc = pthread_create(&thread, &attr, &run_task, &task);
  pthread_attr_destroy(&attr);
  if (rc != 0) return std::string(std::strerror(rc));
  pthread_join(thread, nullptr);
  return std::nullopt;
}

}  // namespace shell
