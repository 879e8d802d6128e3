/*
 * Runs the generated content-blocking rule list and the navigation policy over the same URLs and
 * demands that they agree. A small interpreter stands in for the web engine: it walks the parsed
 * JSON in order and tells whether a document load would be stopped. The URLs are a fixed set plus
 * variations on the hosts that the brand profiles list. Further tests cover documents in child
 * frames and check that the list depends on the profile and on nothing that changes between two
 * calls.
 */
#include "policy/main_frame_rules.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <string>
#include <vector>

#include <policy/brand_hosts.h>

#include "policy/brand_profile.h"
#include "policy/navigation.h"
#include "shell/url.h"

namespace orvane::policy {
namespace {

const BrandProfile* const all_profiles[] = {&funded_profile(), &norvue_profile(),
                                            &default_profile()};

// The engine's reading of a rule list for a top-frame document: the last matching rule wins, a
// block stops the load, an ignore-previous-rules undoes the blocks before it.
bool blocks(const nlohmann::json& rules, const std::string& url,
            const std::string& context = "top-frame") {
  bool blocked = false;
  for (const auto& r : rules) {
    const auto& trigger = r.at("trigger");
    // Each rule must be limited to documents. A rule without the key makes at() throw, which fails
    // the test as well.
    EXPECT_EQ(trigger.at("resource-type"), nlohmann::json::array({"document"}));
    if (trigger.at("load-context") != nlohmann::json::array({context})) continue;
    // Case is ignored and regex_search looks anywhere in the URL, so a filter meant for the start
    // of the URL has to anchor itself.
    const std::regex filter(trigger.at("url-filter").get<std::string>(),
                            std::regex::ECMAScript | std::regex::icase);
    if (!std::regex_search(url, filter)) continue;
    const std::string action = r.at("action").at("type");
    // The verdict is overwritten, not returned, because a later rule may reverse it: block,
    // ignore-previous-rules, block ends as true.
    if (action == "block") blocked = true;
    if (action == "ignore-previous-rules") blocked = false;
  }
  return blocked;
}

std::vector<std::string> sample_urls() {
  std::vector<std::string> urls = {
      "app://localhost/index.html",
      "app://localhost/index.html#retry=https%3A%2F%2Fphish.example%2F",
      "app-asset://localhost/logo.png",
      "http://localhost/",
      "https://localhost:8443/x?y#z",
      "http://app.localhost/index.html",
      "http://localhost.evil.example/",
      "http://x.localhost/",
      "https://example.org/",
      "https://example.org/?next=https://localhost/",
      "http://127.0.0.1/",
      "javascript://localhost/%0Aalert(1)",
      "ws://localhost/",
      "ftp://localhost/",
      "mailto:someone@localhost",
      "tel:+15551234567",
      "data:text/html,hello",
      "file:///etc/passwd",
      "about:blank",
      "blob:https://localhost/1234",
  };
  // The hosts of all brands go into one list, so each profile also meets the hosts of the others.
  for (const BrandProfile* any : all_profiles) {
    for (const std::string_view listed : any->allowed_hosts) {
      const std::string h(listed);
      for (const std::string& u :
           {"https://" + h + "/", "http://" + h + "/path?q=1#frag", "https://" + h + ":8443/x",
            "https://user:pass@" + h + "/", "https://" + h + "@phish.example/login",
            "https://" + h + ":443@phish.example/", "https://" + h + ".phish.example/",
            "https://x" + h + "/", "https://deep." + h + "/", "https://phish.example/" + h,
            "javascript://" + h + "/%0Aalert(document.cookie)", "wss://" + h + "/"}) {
        urls.push_back(u);
      }
    }
  }
  const std::string payment = orvane::brand_hosts::kPaymentDomain;
  for (const std::string& u :
       {"https://checkout." + payment + "/pay", "https://a.b." + payment + ":444/",
        "https://" + payment + "/", "https://evil-" + payment + "/",
        "https://" + payment + ".evil.example/", "https://x@checkout." + payment + "/",
        "https://checkout." + payment + "@phish.example/"}) {
    urls.push_back(u);
  }
  return urls;
}

// Over http and https the rules block exactly what the policy refuses; every other scheme
// but the shell's own is blocked (the engine then reports it and the hook decides, as before).
TEST(MainFrameRules, BlockWhatThePolicyRefuses) {
  for (const BrandProfile* profile : all_profiles) {
    const nlohmann::json rules = nlohmann::json::parse(main_frame_rules(*profile));
    ASSERT_TRUE(rules.is_array());
    for (const std::string& text : sample_urls()) {
      SCOPED_TRACE(std::string(profile->display_name) + ": " + text);
      const auto url = shell::parse_url(text);
      ASSERT_TRUE(url.has_value());
      // The engine matches the URL as it normalised it.
      const std::string normalised(url->get_href());
      // Equality works in both directions: a list that blocks too much fails just as one that
      // blocks too little.
      EXPECT_EQ(blocks(rules, normalised), !navigation_allowed(*profile, *url));
    }
  }
}

// In a frame of a page, documents load as the page wants, but never the built-in content.
TEST(MainFrameRules, BuiltinContentIsNoFramesDocument) {
  for (const BrandProfile* profile : all_profiles) {
    const nlohmann::json rules = nlohmann::json::parse(main_frame_rules(*profile));
    // These texts reach the filter without being parsed first, so the upper-case scheme depends on
    // matching that ignores case.
    for (const char* framed : {"app://localhost/index.html#retry=https%3A%2F%2Fphish.example%2F",
                               "APP://localhost/index.html"}) {
      EXPECT_TRUE(blocks(rules, framed, "child-frame")) << framed;
    }
    // app-asset begins with the same letters as the blocked scheme, so a filter that tested only
    // for a leading "app" would fail here.
    for (const char* framed : {"https://offbrand.example/frame", "app-asset://localhost/x.png",
                               "https://app.localhost/"}) {
      EXPECT_FALSE(blocks(rules, framed, "child-frame")) << framed;
    }
  }
}

TEST(MainFrameRules, TheSameProfileGivesTheSameList) {
  for (const BrandProfile* profile : all_profiles) {
    EXPECT_EQ(main_frame_rules(*profile), main_frame_rules(*profile));
  }
  // Without this line a generator that ignored its argument would pass the loop above.
  EXPECT_NE(main_frame_rules(funded_profile()), main_frame_rules(norvue_profile()));
}

}  // namespace
}  // namespace orvane::policy
