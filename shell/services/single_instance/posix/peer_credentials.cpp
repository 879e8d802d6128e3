/*
 * Asks the kernel for the peer's user id; a failed or short answer gives nullopt, which
 * peer_allowed turns down.
 */
#include "single_instance/posix/peer_credentials.h"

#include <sys/socket.h>

namespace shell::single_instance {

std::optional<uid_t> peer_uid(int socket_fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (::getsockopt(socket_fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) {
    return std::nullopt;
  }
  return cred.uid;
}

}  // namespace shell::single_instance
