/*
 * Takes the lock with a non-blocking flock(), so a lock held elsewhere comes back at once as an
 * empty optional, not as an error.
 */
#include "single_instance/posix/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

namespace shell::single_instance {

Result<std::optional<InstanceLock>> InstanceLock::try_acquire(const std::string& path) {
  // O_CLOEXEC keeps a program started from here from inheriting the descriptor, and with it the
  // lock.
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd) return Error{"cannot open " + path + ": " + std::strerror(errno)};
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return std::optional<InstanceLock>{};
    return Error{"cannot lock " + path + ": " + std::strerror(errno)};
  }
  return std::optional<InstanceLock>{InstanceLock(std::move(fd))};
}

}  // namespace shell::single_instance
