// One window's event handlers (the program's, through Window::on_event) and the bus listeners
// its current page made through the bridge. The same for every backend: the backend reports
// what happened, this keeps the books.
#pragma once

#include <functional>
#include <vector>

#include "event_bus.h"
#include "shell/window.h"

namespace shell {

class WindowEvents {
 public:
  explicit WindowEvents(EventBus& bus) : bus_(bus) {}
  ~WindowEvents() { end_page_listeners(); }
  WindowEvents(const WindowEvents&) = delete;
  WindowEvents& operator=(const WindowEvents&) = delete;

  void on_event(std::function<void(const WindowEvent&)> handler);
  // Calls every handler there is when it starts; a handler may add handlers meanwhile.
  void emit(WindowEventKind kind);

  void add_page_listener(ListenerId id) { page_listeners_.push_back(id); }
  // Forgets a listener of the current page; false when the page did not make it.
  bool take_page_listener(ListenerId id);
  // A new document, or the window going: the page's listeners leave the bus.
  void end_page_listeners();

  // The window is gone: `destroyed` to the handlers, then nothing more.
  void window_destroyed();

 private:
  EventBus& bus_;
  std::vector<std::function<void(const WindowEvent&)>> handlers_;
  std::vector<ListenerId> page_listeners_;
};

}  // namespace shell
