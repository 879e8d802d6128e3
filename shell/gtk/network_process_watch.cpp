#include "network_process_watch.h"

#include <dirent.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell::gtk {
namespace {

bool runs_network_process(pid_t pid) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/%d/exe", int(pid));
  char target[4096];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  const char* slash = std::strrchr(target, '/');
  return std::string_view(slash != nullptr ? slash + 1 : target) == kNetworkProcessProgram;
}

bool numeric(const char* name) { return name[0] >= '0' && name[0] <= '9'; }

}  // namespace

// Children of any of this process's threads (the kernel lists them per thread, where it is built
// to); else every process whose parent this is.
std::vector<pid_t> child_processes(bool use_thread_lists) {
  std::vector<pid_t> out;
  bool listed = false;
  DIR* tasks = use_thread_lists ? ::opendir("/proc/self/task") : nullptr;
  if (tasks != nullptr) {
    while (const dirent* e = ::readdir(tasks)) {
      if (!numeric(e->d_name)) continue;
      std::ifstream file(std::string("/proc/self/task/") + e->d_name + "/children");
      listed = listed || file.is_open();
      for (long pid = 0; file >> pid;) out.push_back(pid_t(pid));
    }
    ::closedir(tasks);
  }
  if (listed) return out;
  DIR* all = ::opendir("/proc");
  if (all == nullptr) return out;
  const pid_t self = ::getpid();
  while (const dirent* e = ::readdir(all)) {
    if (!numeric(e->d_name)) continue;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses; the last ")" ends it.
    std::ifstream file(std::string("/proc/") + e->d_name + "/stat");
    std::string stat;
    std::getline(file, stat);
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == self) {
      out.push_back(pid_t(std::atol(e->d_name)));
    }
  }
  ::closedir(all);
  return out;
}

namespace {

// Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage; the system call is the same.
int open_process_fd(pid_t pid) { return int(::syscall(SYS_pidfd_open, pid, 0)); }

pid_t find_network_process() {
  for (const pid_t pid : child_processes()) {
    if (runs_network_process(pid)) return pid;
  }
  return 0;
}

}  // namespace

NetworkProcessWatch::NetworkProcessWatch(std::function<void()> ended) : ended_(std::move(ended)) {}

NetworkProcessWatch::~NetworkProcessWatch() { stop(); }

bool NetworkProcessWatch::watch() {
  const pid_t pid = find_network_process();
  if (pid == 0) return watching();
  if (watching() && pid == pid_) return true;
  const int fd = open_process_fd(pid);
  if (fd < 0) return watching();
  // The descriptor names one process for good; check it is still the one found, not a reuse of
  // its number.
  if (!runs_network_process(pid)) {
    ::close(fd);
    return watching();
  }
  stop();
  pid_ = pid;
  fd_ = fd;
  // Readable once the process has ended.
  source_ = g_unix_fd_add(
      fd_, G_IO_IN,
      +[](int, GIOCondition, gpointer data) -> gboolean {
        auto* self = static_cast<NetworkProcessWatch*>(data);
        self->source_ = 0;
        self->stop();
        if (self->ended_) self->ended_();
        return G_SOURCE_REMOVE;
      },
      this);
  return true;
}

bool NetworkProcessWatch::ended_already() const {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

void NetworkProcessWatch::stop() {
  if (source_ != 0) g_source_remove(source_);
  source_ = 0;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pid_ = 0;
}

}  // namespace shell::gtk
