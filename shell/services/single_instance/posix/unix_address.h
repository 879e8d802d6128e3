// A Unix-domain socket address for a path.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <optional>
#include <string_view>

namespace shell::single_instance {

// nullopt when the path does not fit sun_path with its terminating NUL.
inline std::optional<sockaddr_un> unix_address(std::string_view path) {
  sockaddr_un addr{};
  if (path.empty() || path.size() >= sizeof addr.sun_path) return std::nullopt;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return addr;
}

}  // namespace shell::single_instance
