// The run of the shell: services start in order before the display, see each window before it
// is shown, and their exit steps run in order after the loop; failures end the run at once.
#include <gtest/gtest.h>

#include <cstdio>

#include "harness.h"

namespace shell::test {
namespace {

// Records what the shell calls on its services, and when, as lines in a log that the tests compare
// with the expected order. Each test registers two probes, "lock" and "state", runs a shell whose
// setup hook opens a window, fails or is never relied on, and then checks the outcome and the log.
// The log is held by reference and so is declared before the shell, to outlive the services in it.
struct Probe : Service {
  Probe(std::string n, std::vector<std::string>& log) : name_(std::move(n)), log_(log) {}
  std::string_view name() const override { return name_; }
  Result<void> start(AppHandle&) override {
    log_.push_back("start " + name_);
    // Also on stderr, because the death test's parent process cannot see the child's log.
    std::fprintf(stderr, "started %s\n", name_.c_str());
    return ok();
  }
  void on_window_created(AppHandle&, Window window) override {
    // Found by title, so a test that opens a window has to call it "lifecycle".
    GtkWindow* top = toplevel_titled("lifecycle");
    log_.push_back(
        "window " + name_ +
        (top != nullptr && gtk_widget_get_mapped(GTK_WIDGET(top)) ? " mapped" : " unmapped"));
    // A saved geometry is applied here, before the first frame.
    if (name_ == "state") (void)window.set_inner_size({700, 500});
  }
  // Tells the two endings apart: exit() leaves the window in place, closing it does not.
  void on_exit(AppHandle& app) override {
    log_.push_back("exit " + name_ + (app.get_window("main") ? " with window" : " without window"));
  }
  std::string name_;
  std::vector<std::string>& log_;
};

// The order here is the order of registration, which the expected logs follow. Only "state"
// resizes the window.
std::vector<std::unique_ptr<Service>> probes(std::vector<std::string>& log) {
  std::vector<std::unique_ptr<Service>> s;
  s.push_back(std::make_unique<Probe>("lock", log));
  s.push_back(std::make_unique<Probe>("state", log));
  return s;
}

TEST(Lifecycle, OrderOfStartWindowAndExitSteps) {
  std::vector<std::string> log;
  Shell shell;
  for (auto& s : probes(log)) shell.register_service(std::move(s));
  shell.set_setup([&log](AppHandle& app) -> Result<void> {
    log.push_back("setup");
    WindowOptions o;
    o.label = "main";
    o.title = "lifecycle";
    o.url = url_of("about:blank");
    Result<Window> w = app.create_window(o);
    if (!w) return w.error();
    GtkWindow* top = toplevel_titled("lifecycle");
    // Asks the X server for the size, which follows the request with a delay, hence the polling.
    EXPECT_TRUE(pump_until([&] {
      return client_size(xid_of(top)).width == 700 && client_size(xid_of(top)).height == 500;
    })) << "the size a service set before the window was shown";
    // Notifications: at once on the main thread, queued from other threads.
    std::thread::id seen;
    ListenerId id = app.listen("tick", [&](const Event& e) {
      seen = std::this_thread::get_id();
      log.push_back("tick " + e.payload);
    });
    // Delivered before emit returns, so "tick 1" is in the log before the thread starts.
    app.emit("tick", "1");
    // Only queued when the join returns; the pump below delivers it.
    std::thread([app]() mutable { app.emit("tick", "2"); }).join();
    EXPECT_TRUE(pump_until([&] { return log.back() == "tick 2"; }));
    // The second delivery overwrote `seen`, so this shows that an event emitted on another thread
    // still runs its listener on the main one.
    EXPECT_TRUE(seen == std::this_thread::get_id());
    // The listener refers to `seen`, a local of this hook, so it must be gone before the hook
    // returns.
    app.unlisten(id);
    // A status other than 0 cannot be mistaken for the one a closed last window gives.
    app.exit(7);
    return ok();
  });
  AppConfig config;
  config.identifier = "org.orvane.shell-test";
  char program[] = "shell-test";
  char* argv[] = {program, nullptr};
  auto outcome = shell.run_until_exit(std::move(config), 1, argv);
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome.value(), 7);
  EXPECT_EQ(log,
            (std::vector<std::string>{"start lock", "start state", "setup", "window lock unmapped",
                                      "window state unmapped", "tick 1", "tick 2",
                                      "exit lock with window", "exit state with window"}));
}

TEST(Lifecycle, LastWindowClosedEndsTheRunWithStatusZero) {
  std::vector<std::string> log;
  Shell shell;
  for (auto& s : probes(log)) shell.register_service(std::move(s));
  shell.set_setup([](AppHandle& app) -> Result<void> {
    WindowOptions o;
    o.label = "main";
    o.title = "lifecycle";
    o.url = url_of("about:blank");
    Result<Window> w = app.create_window(o);
    if (!w) return w.error();
    Window window = w.value();
    // Captures a copy of the handle, since the local one ends with the hook.
    app.run_on_main([window]() mutable { (void)window.close(); });
    return ok();
  });
  char program[] = "shell-test";
  char* argv[] = {program, nullptr};
  auto outcome = shell.run_until_exit(AppConfig{}, 1, argv);
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome.value(), 0);
  // "state" was registered last, so its exit step is the last entry, and the window is already
  // gone by then.
  EXPECT_EQ(log.back(), "exit state without window");
}

TEST(Lifecycle, FailedSetupEndsTheRunWithoutExitSteps) {
  std::vector<std::string> log;
  Shell shell;
  for (auto& s : probes(log)) shell.register_service(std::move(s));
  shell.set_setup([](AppHandle&) -> Result<void> { return Error{"no window"}; });
  char program[] = "shell-test";
  char* argv[] = {program, nullptr};
  auto outcome = shell.run_until_exit(AppConfig{}, 1, argv);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().kind, ErrorKind::setup);
  EXPECT_EQ(outcome.error().message, "no window");
  // Both services had started, yet no exit line follows: a failed setup skips the exit steps.
  EXPECT_EQ(log, (std::vector<std::string>{"start lock", "start state"}));
}

// Without a display the services have started (a second launch would have handed over there)
// and the run fails to start.
[[noreturn]] void run_without_display() {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  std::vector<std::string> log;
  Shell shell;
  for (auto& s : probes(log)) shell.register_service(std::move(s));
  char program[] = "shell-test";
  char* argv[] = {program, nullptr};
  auto outcome = shell.run_until_exit(AppConfig{}, 1, argv);
  // Only a failure of kind `start` leads to status 3; any other outcome ends with 0 and fails the
  // test.
  if (!outcome && outcome.error().kind == ErrorKind::start) {
    std::fprintf(stderr, "start error: %s\n", outcome.error().message.c_str());
    // Leaves without running destructors or exit handlers.
    std::_Exit(3);
  }
  std::_Exit(0);
}

// In a fresh process, where GTK has not been initialised yet.
TEST(LifecycleDeathTest, NoDisplayFailsToStartAfterTheServices) {
  // This style runs the test binary afresh for the child instead of continuing in a forked copy of
  // this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern is matched against the child's stderr, so the order of its lines proves that the
  // services started before the display failed.
  EXPECT_EXIT(run_without_display(), ::testing::ExitedWithCode(3),
              "started lock\nstarted state\nstart error: cannot open the display");
}

}  // namespace
}  // namespace shell::test
