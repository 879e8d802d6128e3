/*
 * Checks that a navigation asked for during an engine event waits in the host's queue and reaches
 * the window only when the posted work runs. Each test queues it with navigate_later, sees that
 * nothing has happened yet, and then calls run_posted. The window's recorded calls, or a counter
 * raised by the follow-up, tell the outcome.
 */
#include "navigate_later.h"

#include <gtest/gtest.h>

#include "support/fake_backend_host.h"
#include "support/scripted_window.h"

namespace shell {
namespace {

using testing::FakeBackendHost;
using testing_windows::ScriptedWindow;

Url url(const char* text) { return *parse_url(text); }

TEST(NavigateLater, LoadsOnceTheEngineEventHasReturnedOnlyWhileTheWindowIsThere) {
  struct Case {
    const char* what;
    bool window_closed;    // the window was closed before the main loop ran the navigation
    bool window_released;  // its last owner let it go
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"still open", false, false, {"navigate https://app.example.com/offline?retry=1"}},
      {"closed meanwhile", true, false, {}},
      {"released meanwhile", false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeBackendHost host;
    auto window = std::make_shared<ScriptedWindow>("main");
    // Lets the test look at the window after the release without being an owner itself.
    std::weak_ptr<ScriptedWindow> watched = window;
    navigate_later(host, window, url("https://app.example.com/offline?retry=1"));
    EXPECT_TRUE(window->calls.empty());  // not from inside the event
    if (c.window_closed) window->gone = true;
    // Drops the test's only owning pointer while the navigation is still queued.
    if (c.window_released) window.reset();
    host.run_posted();
    EXPECT_EQ(watched.expired(), c.window_released);
    if (auto w = watched.lock())
      EXPECT_EQ(w->calls, c.expected);
    else
      EXPECT_TRUE(c.expected.empty());
  }
}

TEST(NavigateLater, WhatFollowsTheLoadRunsOnlyWhenTheWindowTookIt) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "taken");
    FakeBackendHost host;
    auto window = std::make_shared<ScriptedWindow>("main");
    // Set before queueing, but it only matters once run_posted lets the window answer.
    window->refuse_navigation = refused;
    int followed = 0;
    navigate_later(host, window, url("https://app.example.com/offline?retry=1"),
                   [&followed] { ++followed; });
    EXPECT_EQ(followed, 0);
    host.run_posted();
    EXPECT_EQ(followed, refused ? 0 : 1);
  }
}

}  // namespace
}  // namespace shell
