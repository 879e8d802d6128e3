/*
 * Handlers last until the window is destroyed, page listeners only until their document goes.
 */
#include "window_events.h"

#include <algorithm>

namespace shell {

void WindowEvents::on_event(std::function<void(const WindowEvent&)> handler) {
  if (handler) handlers_.push_back(std::move(handler));
}

void WindowEvents::emit(WindowEventKind kind) {
  auto handlers = handlers_;  // a handler may add handlers
  for (auto& h : handlers) h(WindowEvent{kind});
}

bool WindowEvents::take_page_listener(ListenerId id) {
  auto it = std::find(page_listeners_.begin(), page_listeners_.end(), id);
  if (it == page_listeners_.end()) return false;
  // Only the record goes; the listener stays on the bus, for the caller to end.
  page_listeners_.erase(it);
  return true;
}

void WindowEvents::end_page_listeners() {
  for (ListenerId id : page_listeners_) bus_.unlisten(id);
  page_listeners_.clear();
}

void WindowEvents::window_destroyed() {
  // Comes before the clearing, or no handler would hear of it.
  emit(WindowEventKind::destroyed);
  end_page_listeners();
  handlers_.clear();
}

}  // namespace shell
