#include "main_frame_gate.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace shell
