/*
 * Checks that an EventBus calls the listeners of an event's name, in the order they subscribed,
 * and that handlers may add or remove listeners while it is delivering. Handlers append to a
 * shared list, which makes the order visible.
 */
#include "event_bus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

TEST(EventBus, DeliversToListenersOfTheNameInSubscriptionOrder) {
  EventBus bus;
  std::vector<std::string> seen;
  bus.listen("a", [&](const Event& e) { seen.push_back("1:" + e.payload); });
  bus.listen("b", [&](const Event& e) { seen.push_back("b:" + e.payload); });
  bus.listen("a", [&](const Event& e) { seen.push_back("2:" + e.payload); });
  bus.dispatch(Event{"a", "[1]"});
  EXPECT_EQ(seen, (std::vector<std::string>{"1:[1]", "2:[1]"}));
}

TEST(EventBus, UnlistenStopsDeliveryAndUnknownIdsAreIgnored) {
  EventBus bus;
  int calls = 0;
  ListenerId id = bus.listen("a", [&](const Event&) { ++calls; });
  bus.unlisten(id + 100);
  bus.dispatch(Event{"a", "null"});
  bus.unlisten(id);
  bus.dispatch(Event{"a", "null"});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(bus.listener_count("a"), 0u);
}

TEST(EventBus, HandlerMayChangeSubscriptionsDuringDispatch) {
  EventBus bus;
  std::vector<std::string> seen;
  ListenerId second = 0;
  // The id is captured by reference because it is assigned after this call, when the other
  // listener subscribes. By the time of the dispatch it holds the real id.
  bus.listen("a", [&](const Event&) {
    seen.push_back("first");
    bus.unlisten(second);                                            // removed: not called now
    bus.listen("a", [&](const Event&) { seen.push_back("late"); });  // added: from next time
  });
  second = bus.listen("a", [&](const Event&) { seen.push_back("second"); });
  bus.dispatch(Event{"a", "0"});
  EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
  seen.clear();
  // The first handler runs again and adds one more listener, which has to wait as well, so "late"
  // appears once.
  bus.dispatch(Event{"a", "0"});
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "late"}));
}

}  // namespace
}  // namespace shell
