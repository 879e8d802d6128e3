/*
 * Checks that the registry runs its services in the order they were added, stops at the first
 * failed start, and lets an app handle find a service by its type. Recorder services write every
 * call into one shared log, so a single comparison covers both which calls were made and their
 * order. The first two tests drive a registry directly, starting before notifying and exiting
 * last. The third puts services into the app state, because that is where the handle looks for
 * them.
 */
#include "service_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app_state.h"

namespace shell {
namespace {

struct Recorder : Service {
  Recorder(std::string n, std::vector<std::string>& log, bool fail = false)
      : name_(std::move(n)), log_(log), fail_(fail) {}
  std::string_view name() const override { return name_; }
  Result<void> start(AppHandle&) override {
    log_.push_back("start " + name_);
    // The start is logged before it fails, so the log shows that it was tried.
    if (fail_) return Error{"no lock"};
    return ok();
  }
  void on_window_created(AppHandle&, Window) override { log_.push_back("window " + name_); }
  void on_exit(AppHandle&) override { log_.push_back("exit " + name_); }
  std::vector<Command> commands() override { return {Command{name_ + ":do", "", nullptr}}; }
  std::string name_;
  // A reference to the test's own log, which must outlive the service; the tests declare the log
  // before whatever owns the services.
  std::vector<std::string>& log_;
  bool fail_;
};

TEST(ServiceRegistry, StartsNotifiesAndExitsInRegistrationOrder) {
  std::vector<std::string> log;
  ServiceRegistry registry;
  registry.add(std::make_unique<Recorder>("single-instance", log));
  registry.add(std::make_unique<Recorder>("deep-link", log));
  registry.add(std::make_unique<Recorder>("window-state", log));
  AppHandle app(std::make_shared<AppState>());
  ASSERT_TRUE(registry.start_all(app).ok());
  registry.window_created(app, Window{{}});
  registry.exit_all(app);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "start single-instance", "start deep-link", "start window-state",
                     "window single-instance", "window deep-link", "window window-state",
                     "exit single-instance", "exit deep-link", "exit window-state"}));
  std::vector<std::string> names;
  // Commands are gathered from the services in the order of registration too.
  for (const Command& c : registry.commands()) names.push_back(c.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"single-instance:do", "deep-link:do", "window-state:do"}));
}

TEST(ServiceRegistry, FirstFailureStopsTheStartAndNamesTheService) {
  std::vector<std::string> log;
  ServiceRegistry registry;
  registry.add(std::make_unique<Recorder>("one", log));
  registry.add(std::make_unique<Recorder>("two", log, true));
  registry.add(std::make_unique<Recorder>("three", log));
  AppHandle app(std::make_shared<AppState>());
  Result<void> r = registry.start_all(app);
  ASSERT_FALSE(r.ok());
  // The registry puts the service's name in front of the service's own message.
  EXPECT_EQ(r.error().message, "two: no lock");
  registry.exit_all(app);  // only what started has exit steps
  // "three" was never started, and "two" gets no exit because its start failed.
  EXPECT_EQ(log, (std::vector<std::string>{"start one", "start two", "exit one"}));
}

TEST(ServiceRegistry, AppHandleFindsServicesByType) {
  // A type of its own without new behaviour, so that only the type can tell it from Recorder.
  struct Other : Recorder {
    using Recorder::Recorder;
  };
  std::vector<std::string> log;
  auto state = std::make_shared<AppState>();
  state->services.add(std::make_unique<Recorder>("plain", log));
  state->services.add(std::make_unique<Other>("other", log));
  AppHandle app(state);
  ASSERT_NE(app.service<Other>(), nullptr);
  EXPECT_EQ(app.service<Other>()->name(), "other");
  // An Other is a Recorder as well, so it is the order of adding that makes "plain" the answer
  // here.
  EXPECT_EQ(app.service<Recorder>()->name(), "plain");  // the first of the type
  struct Missing : Recorder {
    using Recorder::Recorder;
  };
  // Registered services of the base type do not satisfy a request for a derived one; the result is
  // null.
  EXPECT_EQ(app.service<Missing>(), nullptr);
}

}  // namespace
}  // namespace shell
