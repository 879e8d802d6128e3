#include "main_frame_gate.h"
#include "start_page_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace shell {
namespace {

// The hook of these tests: allows the host "brand.test", records every call.
struct Gate {
  std::vector<std::string> calls;
  MainFrameGate gate{[this](const Url& url) {
    calls.emplace_back(url.get_href());
    return url.get_hostname() == "brand.test";
  }};
};

TEST(MainFrameGate, EachUrlOfALoadIsDecidedOnceAtItsFirstPoint) {
  Gate g;
  g.gate.load_started();
  // Main resource, then its response: one call.
  EXPECT_TRUE(g.gate.check("https://brand.test/a"));
  EXPECT_TRUE(g.gate.check("https://brand.test/a"));
  EXPECT_EQ(g.calls, (std::vector<std::string>{"https://brand.test/a"}));
  g.gate.load_ended();
  // The next load asks again, even for the same URL (a reload is a navigation).
  g.gate.load_started();
  EXPECT_TRUE(g.gate.check("https://brand.test/a"));
  EXPECT_EQ(g.calls.size(), 2u);
}

TEST(MainFrameGate, RefusedLoadStaysRefusedWithoutAskingAgain) {
  Gate g;
  g.gate.load_started();
  EXPECT_FALSE(g.gate.check("https://other.test/x"));
  EXPECT_TRUE(g.gate.refused());
  // The response, the view's URI and the failure of the same load come later.
  EXPECT_FALSE(g.gate.check("https://other.test/x"));
  EXPECT_FALSE(g.gate.check("https://brand.test/after-redirect"));
  EXPECT_EQ(g.calls, (std::vector<std::string>{"https://other.test/x"}));
}

TEST(MainFrameGate, RedirectTargetsAreDecidedAndARefusedTargetIsRecognised) {
  Gate g;
  g.gate.load_started();
  EXPECT_TRUE(g.gate.check("https://brand.test/go"));
  EXPECT_FALSE(g.gate.check("https://other.test/landing"));  // the redirect's target
  EXPECT_TRUE(g.gate.is_refused_target("https://other.test/landing"));
  EXPECT_TRUE(g.gate.is_refused_target("https://OTHER.test/landing"));  // same URL once parsed
  EXPECT_FALSE(g.gate.is_refused_target("https://other.test/elsewhere"));
  EXPECT_EQ(g.calls,
            (std::vector<std::string>{"https://brand.test/go", "https://other.test/landing"}));
  g.gate.load_started();
  EXPECT_FALSE(g.gate.is_refused_target("https://other.test/landing"));  // a new load
}

TEST(MainFrameGate, OwnLoadsAreDecidedBeforeTheyStartAndNotAgain) {
  Gate g;
  EXPECT_TRUE(g.gate.begin_own_load(*parse_url("https://brand.test/deep?x=1")));
  g.gate.load_started();
  EXPECT_TRUE(g.gate.check("https://brand.test/deep?x=1"));
  EXPECT_EQ(g.calls.size(), 1u);
  // A refused own load never starts; the next load is a new question.
  EXPECT_FALSE(g.gate.begin_own_load(*parse_url("file:///etc/passwd")));
  g.gate.load_started();
  EXPECT_TRUE(g.gate.check("https://brand.test/deep?x=1"));
  EXPECT_EQ(g.calls, (std::vector<std::string>{"https://brand.test/deep?x=1", "file:///etc/passwd",
                                               "https://brand.test/deep?x=1"}));
}

TEST(MainFrameGate, OwnLoadThatEndsElsewhereAsksForTheOtherUrl) {
  Gate g;
  EXPECT_TRUE(g.gate.begin_own_load(*parse_url("https://brand.test/")));
  g.gate.load_started();
  EXPECT_TRUE(g.gate.check("https://brand.test/"));
  EXPECT_FALSE(g.gate.check("mailto:someone@example.com"));
  EXPECT_EQ(g.calls.back(), "mailto:someone@example.com");
  EXPECT_EQ(g.calls.size(), 2u);
}

TEST(MainFrameGate, AnOwnLoadEndsARefusedLoadWhoseEndNeverCame) {
  Gate g;
  g.gate.load_started();
  EXPECT_TRUE(g.gate.check("https://brand.test/away"));
  EXPECT_FALSE(g.gate.check("file:///etc/passwd"));  // a refused redirect; no end reported
  EXPECT_TRUE(g.gate.begin_own_load(*parse_url("https://brand.test/deep")));
  EXPECT_FALSE(g.gate.refused());
  EXPECT_FALSE(g.gate.in_load());
  g.gate.load_started();
  EXPECT_TRUE(g.gate.check("https://brand.test/deep"));
  // A refused own load leaves the current state alone.
  g.gate.load_started();
  EXPECT_FALSE(g.gate.check("https://other.test/"));
  EXPECT_FALSE(g.gate.begin_own_load(*parse_url("https://other.test/again")));
  EXPECT_TRUE(g.gate.refused());
}

TEST(MainFrameGate, UnparsableUrlIsRefusedWithoutTheHook) {
  Gate g;
  g.gate.load_started();
  EXPECT_FALSE(g.gate.check("not a url"));
  EXPECT_TRUE(g.calls.empty());
}

TEST(MainFrameGate, InLoadBetweenStartAndEnd) {
  Gate g;
  EXPECT_FALSE(g.gate.in_load());
  g.gate.load_started();
  EXPECT_TRUE(g.gate.in_load());
  g.gate.load_ended();
  EXPECT_FALSE(g.gate.in_load());
}

// The built-in content opens only as the program's own load: a page's navigation to it is
// refused without asking the hook, whatever it carries in its fragment.
TEST(MainFrameGate, BuiltinContentOnlyAsTheProgramsOwnLoad) {
  for (const std::string builtin :
       {"app://localhost/index.html#retry=https%3A%2F%2Fphish.test%2F",
        "http://app.localhost/index.html#retry=https%3A%2F%2Fphish.test%2F"}) {
    SCOPED_TRACE(builtin);
    Gate g;
    g.gate.load_started();
    EXPECT_FALSE(g.gate.check(builtin));
    EXPECT_TRUE(g.calls.empty());
    g.gate.load_ended();
    // As the program's own load: allowed, and the hook is asked once, before it starts.
    auto url = parse_url(builtin);
    ASSERT_TRUE(url);
    int asked = 0;
    MainFrameGate own([&asked](const Url&) { return ++asked > 0; });
    EXPECT_TRUE(own.begin_own_load(*url));
    EXPECT_TRUE(own.own_load_pending());
    EXPECT_TRUE(own.is_own_load(builtin));
    own.load_started();
    EXPECT_TRUE(own.check(builtin));
    EXPECT_TRUE(own.own_load_pending());
    own.load_ended();
    EXPECT_FALSE(own.own_load_pending());
    EXPECT_FALSE(own.is_own_load(builtin));
    EXPECT_EQ(asked, 1);
  }
}

TEST(StartPageRules, TheProgramDecidesWhereTheStartPageGoes) {
  struct Case {
    const char* target;
    std::optional<std::string> retry;
    bool pending;
    bool allowed;
  };
  const std::string failed = "https://brand.test/deep/page?x=1";
  const Case cases[] = {
      {"https://brand.test/?desktop=1", std::nullopt, false, true},
      // A deep link handed over during the check wins over the check's own hand-off.
      {"https://brand.test/?desktop=1", std::nullopt, true, false},
      {"https://brand.test/deep/page?x=1", failed, false, true},
      {"https://brand.test/deep/page?x=1", failed, true, false},
      {"https://phish.test/login", failed, false, false},
      {"https://brand.test@phish.test/deep/page?x=1", failed, false, false},
      {"https://brand.test/deep/page?x=2", failed, false, false},
      {"HTTPS://BRAND.TEST/deep/page?x=1", failed, false, true},  // the same URL, normalised
      {"http://brand.test/plain", std::string("http://brand.test/plain"), false, true},
      {"not a url", failed, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(start_page_may_navigate(c.target, c.retry, c.pending), c.allowed)
        << c.target << " pending=" << c.pending;
  }
}

}  // namespace
}  // namespace shell
