// Knows when the engine's network process ends. WebKitGTK says nothing when it does: a download it
// was carrying then neither fails nor finishes, and asking the engine to cancel such a download
// crashes the client. So the process is watched from outside, through a process file descriptor
// (it stays WebKit's child, to reap as before).
#pragma once

#include <glib.h>
#include <sys/types.h>

#include <functional>
#include <vector>

namespace shell::gtk {

class NetworkProcessWatch {
 public:
  explicit NetworkProcessWatch(std::function<void()> ended);
  ~NetworkProcessWatch();
  NetworkProcessWatch(const NetworkProcessWatch&) = delete;
  NetworkProcessWatch& operator=(const NetworkProcessWatch&) = delete;

  // Finds the network process among this process's children and watches it, if it is not the
  // one already watched (the engine starts a new one when it needs one). False when there is
  // none to watch: `ended` will not be called then.
  bool watch();
  bool watching() const noexcept { return fd_ >= 0; }
  // Whether the watched process has ended, before the main loop has said so.
  bool ended_already() const;

 private:
  void stop();

  std::function<void()> ended_;
  pid_t pid_ = 0;
  int fd_ = -1;
  guint source_ = 0;
};

// This process's children, from the kernel's lists per thread, or (`use_thread_lists` false, or
// a kernel without them) from every process's parent.
std::vector<pid_t> child_processes(bool use_thread_lists = true);

// The engine's network process is the child whose program has this name.
inline constexpr const char kNetworkProcessProgram[] = "WebKitNetworkProcess";

}  // namespace shell::gtk
