// The lock that marks the running instance: an flock() on a file in the private runtime
// directory. The kernel drops it when its holder dies, so a crashed instance never blocks the
// next start.
#pragma once

#include <optional>
#include <string>

#include "posix/unique_fd.h"
#include "shell/result.h"

namespace shell::single_instance {

class InstanceLock {
 public:
  // The lock when it was free; nullopt when another process holds it; an error when the lock
  // file cannot be opened.
  static Result<std::optional<InstanceLock>> try_acquire(const std::string& path);

  InstanceLock(InstanceLock&&) = default;
  InstanceLock& operator=(InstanceLock&&) = default;

  // Releases the lock. The file stays: removing it would let a later process lock a fresh file
  // while an earlier one still holds the unlinked one.
  void release() { fd_.reset(); }
  bool held() const { return static_cast<bool>(fd_); }

 private:
  explicit InstanceLock(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

}  // namespace shell::single_instance
