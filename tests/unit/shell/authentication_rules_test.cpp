/*
 * Checks the rule for whether an authentication challenge may prompt the user: its host must equal
 * the host of the page's URL, ignoring case, unless the challenge comes from a proxy.
 */
#include "authentication_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

TEST(ChallengeMayAsk, OnlyThePagesOwnHostOrTheProxy) {
  struct Case {
    std::string page, host;
    bool proxy, expected;
  };
  // The hosts must match as wholes, so neither a parent domain nor a similar sibling passes. In
  // the last row they differ, and the proxy flag alone decides.
  const std::vector<Case> cases = {
      {"https://app.brand.test/trade", "app.brand.test", false, true},
      {"https://app.brand.test/trade", "APP.Brand.test", false, true},
      {"https://app.brand.test/trade", "offbrand.example", false, false},
      {"https://app.brand.test/trade", "brand.test", false,
       false},  // a parent domain is another host
      {"https://app.brand.test/trade", "evil-app.brand.test", false, false},
      {"https://app.brand.test/trade", "", false, false},
      {"app://localhost/index.html", "localhost", false, false},  // the start page has no realm
      {"", "app.brand.test", false, false},
      {"https://app.brand.test/", "proxy.corp.example", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(challenge_may_ask(c.page, c.host, c.proxy), c.expected) << c.page << " " << c.host;
  }
}

}  // namespace
}  // namespace shell
