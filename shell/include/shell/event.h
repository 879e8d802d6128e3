// Application-level notifications: a name and a JSON payload text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace shell {

struct Event {
  std::string name;
  std::string payload;  // JSON text
};

using ListenerId = std::uint64_t;
using EventHandler = std::function<void(const Event&)>;

}  // namespace shell
