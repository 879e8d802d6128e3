// Child processes for tests: forked, with nothing inherited that matters, and waited for while
// a GLib main context is served.
#pragma once

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace shell::single_instance::testing_support {

using namespace std::chrono_literals;

// A generous bound on waits that normally end in milliseconds: reaching it fails the test.
inline constexpr auto patience = 20s;

// Forks a child that runs `body` and exits with its result. The child first closes every
// descriptor it inherited except `keep`, so it never holds the parent's lock or sockets.
inline pid_t spawn(const std::function<int()>& body, std::vector<int> keep = {}) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  std::sort(keep.begin(), keep.end());
  unsigned next = 3;
  for (int fd : keep) {
    if (static_cast<unsigned>(fd) > next) ::close_range(next, static_cast<unsigned>(fd) - 1, 0);
    next = static_cast<unsigned>(fd) + 1;
  }
  ::close_range(next, ~0u, 0);
  ::_exit(body());
}

inline std::optional<int> exited(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs `context` until `done` holds; false when the patience ran out first.
inline bool pump_until(GMainContext* context, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    while (g_main_context_iteration(context, FALSE)) {
    }
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Serves `context` until the child ends; its exit code, or -1 when it did not end in time.
inline int pump_until_exit(GMainContext* context, pid_t pid) {
  std::optional<int> code;
  if (!pump_until(context, [&] { return (code = exited(pid)).has_value(); })) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }
  return *code;
}

inline int wait_exit(pid_t pid) { return pump_until_exit(g_main_context_default(), pid); }

}  // namespace shell::single_instance::testing_support
