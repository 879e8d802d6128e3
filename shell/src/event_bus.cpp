/*
 * Keeps all subscriptions in one vector guarded by mutex_, where append order is also calling
 * order. Dispatch copies the matching handlers while locked, then checks each id again just before
 * its call. Ids count up from 1 and are not reused after removal.
 */
#include "event_bus.h"

#include <algorithm>

namespace shell {

ListenerId EventBus::listen(std::string name, EventHandler handler) {
  std::lock_guard lock(mutex_);
  ListenerId id = next_id_++;
  entries_.push_back(Entry{id, std::move(name), std::move(handler)});
  return id;
}

void EventBus::unlisten(ListenerId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

bool EventBus::is_listening(ListenerId id) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
}

void EventBus::dispatch(const Event& event) {
  std::vector<std::pair<ListenerId, EventHandler>> snapshot;
  {
    std::lock_guard lock(mutex_);
    for (const Entry& e : entries_) {
      if (e.name == event.name) snapshot.emplace_back(e.id, e.handler);
    }
  }
  for (auto& [id, handler] : snapshot) {
    // is_listening locks mutex_ again, and std::mutex is not recursive, so this loop must stay
    // outside the locked block above.
    if (is_listening(id) && handler) handler(event);
  }
}

std::size_t EventBus::listener_count(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [name](const Entry& e) { return e.name == name; }));
}

}  // namespace shell
