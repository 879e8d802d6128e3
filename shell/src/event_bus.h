// Application-level notifications: who listens to which name. Thread-safe; handlers run outside
// the lock, on a snapshot, so a handler may listen or unlisten while it is being called.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/event.h"

namespace shell {

class EventBus {
 public:
  ListenerId listen(std::string name, EventHandler handler);
  // Unknown or already removed ids are ignored.
  void unlisten(ListenerId id);
  // Calls every handler listening to event.name when dispatch starts, in subscription order.
  // A handler removed by an earlier handler of the same dispatch is not called.
  void dispatch(const Event& event);
  std::size_t listener_count(std::string_view name) const;

 private:
  struct Entry {
    ListenerId id;
    std::string name;
    EventHandler handler;
  };
  bool is_listening(ListenerId id) const;

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  ListenerId next_id_ = 1;
};

}  // namespace shell
