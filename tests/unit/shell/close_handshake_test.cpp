#include "close_handshake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

// A close as a sequence of what happens, each step written with what the window does:
//   "request" -> "close" | "ask#N"   the toolkit's close (after the window was opened)
//   "unopened" -> "close" | "ask#N"  the same before it was opened
//   "program"                        Window::close()
//   "lets" -> "close" | "-"          the engine: the page lets the window close
//   "question"                       the page's "leave this page?" is shown
//   "stay" / "leave"                 the user's answer to it
//   "overdue#N" -> "close" | "-"     the wait for attempt N ran out
std::vector<std::string> run(CloseHandshake& h, const std::vector<std::string>& steps) {
  std::vector<std::string> out;
  for (const std::string& step : steps) {
    if (step == "request" || step == "unopened") {
      const auto s = h.close_requested(step == "request");
      out.push_back(s == CloseHandshake::Step::close ? "close"
                                                     : "ask#" + std::to_string(h.attempt()));
    } else if (step == "program") {
      h.program_closes();
    } else if (step == "lets") {
      out.push_back(h.page_lets_close() ? "close" : "-");
    } else if (step == "question") {
      h.page_asks_user();
    } else if (step == "stay" || step == "leave") {
      h.user_answered(step == "leave");
    } else if (step.starts_with("overdue#")) {
      out.push_back(h.answer_overdue(static_cast<unsigned>(std::stoul(step.substr(8)))) ? "close"
                                                                                        : "-");
    } else {
      ADD_FAILURE() << "unknown step " << step;
    }
  }
  return out;
}

TEST(CloseHandshake, TheUsersCloseAsksThePageAndTheProgramsDoesNot) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a page without beforeunload lets it close",
       {"request", "lets", "request"},
       {"ask#1", "close", "close"}},
      {"the program's close asks nothing", {"program", "request"}, {"close"}},
      {"before the window opened there is no page to ask", {"unopened"}, {"close"}},
      {"the page's own window.close() closes nothing", {"lets", "request"}, {"-", "ask#1"}},
      {"a hung page is closed after the wait",
       {"request", "overdue#1", "request"},
       {"ask#1", "close", "close"}},
      {"the user leaves",
       {"request", "question", "overdue#1", "leave", "lets", "request"},
       {"ask#1", "-", "close", "close"}},
      {"the user stays: no timer and no window.close() ends it later",
       {"request", "question", "stay", "overdue#1", "lets"},
       {"ask#1", "-", "-"}},
      {"after staying, the next close asks again and has its own wait",
       {"request", "question", "stay", "request", "overdue#1", "overdue#2"},
       {"ask#1", "ask#2", "-", "close"}},
      {"a second click restarts the wait: the first timer is stale",
       {"request", "request", "overdue#1", "overdue#2"},
       {"ask#1", "ask#2", "-", "close"}},
      {"a question for a navigation, with no close under way, changes nothing",
       {"question", "stay", "request", "overdue#1"},
       {"ask#1", "close"}},
      {"a question asked for an earlier close does not hold the next one",
       {"request", "question", "stay", "request", "question", "leave", "lets"},
       {"ask#1", "ask#2", "close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseHandshake h;
    EXPECT_EQ(run(h, c.steps), c.expected);
  }
}

}  // namespace
}  // namespace shell
