// Who is on the other end of a Unix socket, and whether we talk to them.
#pragma once

#include <sys/types.h>

#include <optional>

namespace shell::single_instance {

// The peer's user id as the kernel recorded it at connect time (SO_PEERCRED).
std::optional<uid_t> peer_uid(int socket_fd);

// Only the same user may hand over; an unknown peer never may.
constexpr bool peer_allowed(std::optional<uid_t> peer, uid_t self) {
  return peer.has_value() && *peer == self;
}

}  // namespace shell::single_instance
