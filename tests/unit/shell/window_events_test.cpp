#include "window_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

std::string name_of(WindowEventKind kind) {
  switch (kind) {
    case WindowEventKind::moved:
      return "moved";
    case WindowEventKind::resized:
      return "resized";
    case WindowEventKind::state_changed:
      return "state";
    case WindowEventKind::close_requested:
      return "close";
    case WindowEventKind::destroyed:
      return "destroyed";
  }
  return "?";
}

TEST(WindowEvents, HandlersSeeEachEventInOrderAndOneAddedDuringAnEventSeesTheNextOnly) {
  EventBus bus;
  WindowEvents events(bus);
  std::vector<std::string> seen;
  events.on_event([&](const WindowEvent& e) {
    seen.push_back("a:" + name_of(e.kind));
    if (e.kind == WindowEventKind::moved) {
      events.on_event(
          [&](const WindowEvent& late) { seen.push_back("late:" + name_of(late.kind)); });
    }
  });
  events.on_event(nullptr);  // ignored
  events.emit(WindowEventKind::moved);
  events.emit(WindowEventKind::resized);
  EXPECT_EQ(seen, (std::vector<std::string>{"a:moved", "a:resized", "late:resized"}));
}

TEST(WindowEvents, ThePagesListenersLeaveTheBusWithItsDocumentButNotOnesItTookBack) {
  EventBus bus;
  WindowEvents events(bus);
  const ListenerId kept = bus.listen("tick", [](const Event&) {});
  const ListenerId first = bus.listen("tick", [](const Event&) {});
  const ListenerId second = bus.listen("tick", [](const Event&) {});
  events.add_page_listener(first);
  events.add_page_listener(second);

  // The page's own unlisten: taken once, then unknown; a listener it never made is not its own.
  EXPECT_TRUE(events.take_page_listener(second));
  EXPECT_FALSE(events.take_page_listener(second));
  EXPECT_FALSE(events.take_page_listener(kept));

  events.end_page_listeners();                // a new document
  EXPECT_EQ(bus.listener_count("tick"), 2u);  // `kept`, and `second`, which its command unlistens
  bus.unlisten(second);
  bus.unlisten(kept);
  EXPECT_EQ(bus.listener_count("tick"), 0u);
  EXPECT_FALSE(events.take_page_listener(first));  // gone with its page
}

TEST(WindowEvents, AGoneWindowSaysDestroyedOnceAndEndsItsPagesListeners) {
  EventBus bus;
  std::vector<std::string> seen;
  {
    WindowEvents events(bus);
    events.on_event([&](const WindowEvent& e) { seen.push_back(name_of(e.kind)); });
    events.add_page_listener(bus.listen("tick", [](const Event&) {}));
    events.window_destroyed();
    EXPECT_EQ(bus.listener_count("tick"), 0u);
    events.emit(WindowEventKind::moved);  // a late report from the toolkit reaches nobody
    events.add_page_listener(bus.listen("tick", [](const Event&) {}));
  }
  // The window's end takes the listeners a page made after all.
  EXPECT_EQ(bus.listener_count("tick"), 0u);
  EXPECT_EQ(seen, (std::vector<std::string>{"destroyed"}));
}

}  // namespace
}  // namespace shell
