/*
 * Drives PageFaults through crashes, stuck navigations and refused commits, and checks when it
 * reloads, restores or puts up the panel. The first test plays tables of steps against a fresh
 * object, so each step depends on those before it in its case. The other two call it directly,
 * since they follow the navigation watch and the restore limit over time. In all of them the
 * panel, the page its button loads and the time limits are state inside the one object. Times are
 * handed in, so nothing waits on a real clock.
 */
#include "page_faults.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace shell {
namespace {

using namespace std::chrono_literals;
using Clock = PageFaults::Clock;
// The fixed start that the tests count their times from; only the distances between times matter
// to the expectations.
const Clock::time_point t0 = Clock::time_point{} + 1000s;

// What a window goes through, and what the backend is told to do at each step.
struct Step {
  enum Kind { shown, ended, runs_again, reload_button } kind;
  // Only ended steps pass this on, added to t0; in the other kinds it merely shows the order of
  // events.
  Clock::duration at = 0s;
  std::string uri;       // shown: the document; ended: what the engine names as shown
  std::string expected;  // ended: "reload" | "panel"; runs_again: "hide" | "-";
                         // reload_button: the URL, "" for none
};

// The first crash is answered with a reload, and another within a minute of that reload with the
// panel. Pressing the button does not hide the panel; that waits for runs_again, which reports
// "hide" once and "-" after that.
TEST(PageFaults, APageThatKeepsEndingGetsThePanelWhichReloadsThePageThatStopped) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool panel_at_end;
  };
  const Case cases[] = {
      {"a rare crash reloads by itself",
       {{Step::shown, 0s, "https://app.example.com/a", ""},
        {Step::ended, 0s, "https://app.example.com/a", "reload"},
        {Step::runs_again, 1s, "", "-"}},
       false},
      {"a second one within the minute: the panel, its button loads the page that stopped",
       {{Step::ended, 0s, "https://app.example.com/a", "reload"},
        {Step::ended, 5s, "https://app.example.com/a", "panel"},
        {Step::reload_button, 6s, "", "https://app.example.com/a"},
        {Step::runs_again, 7s, "", "hide"},
        {Step::runs_again, 8s, "", "-"}},
       false},
      {"the engine names no page: the last document shown",
       {{Step::shown, 0s, "https://app.example.com/b", ""},
        {Step::shown, 0s, "", ""},  // an empty report keeps what was shown
        {Step::ended, 0s, "", "reload"},
        {Step::ended, 1s, "", "panel"},
        {Step::reload_button, 2s, "", "https://app.example.com/b"}},
       true},
      {"nothing known at all: the button reloads what the view holds",
       {{Step::ended, 0s, "", "reload"},
        {Step::ended, 1s, "", "panel"},
        {Step::reload_button, 2s, "", ""}},
       true},
      {"a crash while the panel is up keeps it up, naming the newer page",
       {{Step::ended, 0s, "https://app.example.com/a", "reload"},
        {Step::ended, 1s, "https://app.example.com/a", "panel"},
        {Step::ended, 2s, "https://app.example.com/c", "panel"},
        {Step::reload_button, 3s, "", "https://app.example.com/c"}},
       true},
      {"rare again after a minute",
       {{Step::ended, 0s, "https://app.example.com/a", "reload"},
        {Step::ended, 61s, "https://app.example.com/a", "reload"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageFaults faults;
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case Step::shown:
          faults.document_shown(s.uri);
          break;
        case Step::ended:
          // The verdict is turned into the table's word, so anything other than a reload reads as
          // "panel".
          EXPECT_EQ(faults.content_process_ended(t0 + s.at, s.uri) == AfterCrash::reload ? "reload"
                                                                                         : "panel",
                    s.expected);
          break;
        case Step::runs_again:
          EXPECT_EQ(faults.page_runs_again() ? "hide" : "-", s.expected);
          break;
        case Step::reload_button: {
          auto url = faults.page_to_reload();
          // No URL becomes "", which in the table means that the view reloads whatever it holds.
          EXPECT_EQ(url ? std::string(url->get_href()) : std::string(), s.expected);
          break;
        }
      }
    }
    EXPECT_EQ(faults.panel_shown(), c.panel_at_end);
  }
}

TEST(PageFaults, AnEndedProcessEndsTheWatchOfAStuckNavigation) {
  PageFaults faults;
  faults.navigation_asked("https://app.example.com/deep", t0);
  EXPECT_TRUE(faults.watching());
  // The crash takes over from the watch: the reload is already the answer, so the stuck navigation
  // must not be reported as well.
  EXPECT_EQ(faults.content_process_ended(t0 + 1s, "https://app.example.com/"), AfterCrash::reload);
  EXPECT_FALSE(faults.watching());
  EXPECT_FALSE(faults.take_overdue(t0 + 60s, false));

  // Watched again, and overdue once when the process never takes it.
  faults.navigation_asked("https://app.example.com/deep", t0 + 100s);
  // The limit itself counts as overdue: one millisecond before it nothing is handed out, and
  // exactly at it the URL is.
  EXPECT_FALSE(faults.take_overdue(t0 + 100s + NavigationWatch::kPatience - 1ms, false));
  EXPECT_EQ(faults.take_overdue(t0 + 100s + NavigationWatch::kPatience, false),
            "https://app.example.com/deep");
  faults.navigation_asked("https://app.example.com/next", t0 + 200s);
  // A response ends the watch without any overdue report.
  faults.process_responded();
  EXPECT_FALSE(faults.watching());
}

// Restores at 0, 1 and 2 seconds use up the limit, so the one at 3 seconds is refused and raises
// the panel instead.
TEST(PageFaults, APageThatKeepsSendingItselfAwayGetsThePanelAfterThreeRestores) {
  PageFaults faults;
  faults.document_shown("https://app.example.com/a");
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(faults.refused_commit_restorable(t0 + i * 1s, "https://app.example.com/a"));
    EXPECT_FALSE(faults.panel_shown());
  }
  EXPECT_FALSE(faults.refused_commit_restorable(t0 + 3s, "https://app.example.com/a"));
  EXPECT_TRUE(faults.panel_shown());
  // Its button loads the page that was being put back (the last document when none is named).
  ASSERT_TRUE(faults.page_to_reload());
  // Asking for the page does not use it up, as the check above has already asked once.
  EXPECT_EQ(faults.page_to_reload()->get_href(), "https://app.example.com/a");
  EXPECT_TRUE(faults.page_runs_again());
  // Hiding the panel does not give restores back: at 4 seconds the three earlier ones still count.
  // The empty name makes the button fall back to the document shown at the start.
  EXPECT_FALSE(faults.refused_commit_restorable(t0 + 4s, ""));
  ASSERT_TRUE(faults.page_to_reload());
  EXPECT_EQ(faults.page_to_reload()->get_href(), "https://app.example.com/a");
  // Once the budget's window has passed, restores are allowed again.
  EXPECT_TRUE(faults.refused_commit_restorable(t0 + 30s, "https://app.example.com/a"));
}

}  // namespace
}  // namespace shell
