/*
 * Checks the brand records and how an application identifier selects one. The first test compares
 * addresses, because brand_for_identifier hands out shared records; the second compares each
 * record's contents with the host constants. The last test looks at the constants themselves and
 * the relations between them.
 */
#include "policy/brand_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <policy/brand_hosts.h>

namespace orvane::policy {
namespace {

namespace hosts = orvane::brand_hosts;
using namespace std::string_literals;

std::vector<std::string_view> as_vector(std::span<const std::string_view> s) {
  // A span has no equality operator, so the lists are compared as vectors. Only the views are
  // copied, and order counts in the comparison.
  return {s.begin(), s.end()};
}

TEST(BrandForIdentifier, ExactIdentifiersOnly) {
  struct Case {
    std::string identifier;
    const BrandProfile* expected;
  };
  // Identifiers are compared byte for byte, with no trimming or case folding, and whatever does
  // not match gets the default record. A prefix match would let "com.talvernfunded.terminalx"
  // through.
  const Case cases[] = {
      {"com.talvernfunded.terminal", &funded_profile()},
      {"app.norvue.desktop", &norvue_profile()},
      {"", &default_profile()},
      {"com.orvane.trader", &default_profile()},
      {"COM.TALVERNFUNDED.TERMINAL", &default_profile()},
      {"APP.NORVUE.DESKTOP", &default_profile()},
      {"App.Norvue.Desktop", &default_profile()},
      {" com.talvernfunded.terminal", &default_profile()},
      {"com.talvernfunded.terminal ", &default_profile()},
      {"app.norvue.desktop\n", &default_profile()},
      {"xcom.talvernfunded.terminal", &default_profile()},
      {"com.talvernfunded.terminalx", &default_profile()},
      {"app.norvue.desktopx", &default_profile()},
      {"xapp.norvue.desktop", &default_profile()},
      {"com.talvernfunded.termina", &default_profile()},
      {"app.norvue", &default_profile()},
      {"com.talvernfunded.terminal\0"s, &default_profile()},
  };
  for (const Case& c : cases) {
    // The quotes show leading and trailing spaces in a failure.
    SCOPED_TRACE("identifier \"" + c.identifier + "\"");
    EXPECT_EQ(&brand_for_identifier(c.identifier), c.expected);
    // Same identifier, same record.
    EXPECT_EQ(&brand_for_identifier(c.identifier), &brand_for_identifier(c.identifier));
  }
}

TEST(BrandProfiles, Records) {
  struct Case {
    const BrandProfile& profile;
    std::string_view display_name;
    std::string_view slug;
    std::string_view primary_host;
    std::vector<std::string_view> allowed_hosts;
    std::vector<std::string_view> allowed_parent_domains;
  };
  // The slug doubles as the scheme of the brand's deep links, and the first allowed host has to be
  // the primary one. The expected lists therefore give hosts in their exact order.
  const Case cases[] = {
      {funded_profile(),
       "Talvern Funded",
       "talvernfunded",
       hosts::kFundedAppHost,
       {hosts::kFundedAppHost, hosts::kFundedDomain, hosts::kFundedWww},
       {}},
      {norvue_profile(),
       "Norvue",
       "norvue",
       hosts::kNorvueDomain,
       {hosts::kNorvueDomain, hosts::kNorvueWww, hosts::kNorvueAltHost},
       {hosts::kPaymentDomain}},
      {default_profile(),
       "Orvane Trader",
       "orvanetrader",
       hosts::kDefaultAppHost,
       {hosts::kDefaultAppHost, hosts::kDefaultAltHost},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display_name));
    EXPECT_EQ(c.profile.display_name, c.display_name);
    EXPECT_EQ(c.profile.slug, c.slug);
    EXPECT_EQ(c.profile.primary_host, c.primary_host);
    EXPECT_EQ(as_vector(c.profile.allowed_hosts), c.allowed_hosts);
    EXPECT_EQ(as_vector(c.profile.allowed_parent_domains), c.allowed_parent_domains);
    // front() on an empty span is undefined, so the test must stop here if there are no hosts.
    ASSERT_FALSE(c.profile.allowed_hosts.empty());
    EXPECT_EQ(c.profile.allowed_hosts.front(), c.profile.primary_host);
    // Only a to z: URL parsing puts schemes in lower case, so a slug with capitals could not equal
    // a parsed one.
    EXPECT_TRUE(std::all_of(c.profile.slug.begin(), c.profile.slug.end(),
                            [](char ch) { return ch >= 'a' && ch <= 'z'; }));
  }
}

// The roles the hosts play towards each other; a deployment that supplies other host names
// must keep them.
TEST(BrandProfiles, HostRoles) {
  const auto is_subdomain = [](std::string_view host, std::string_view domain) {
    // The dot in front of the suffix is what makes it a subdomain. For "a.example.com" and
    // "example.com" it is at 13 - 11 - 1 = 1; "badexample.com" has a letter there and fails. The
    // length test comes first and keeps the index from wrapping below zero.
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
  };
  EXPECT_TRUE(is_subdomain(hosts::kFundedAppHost, hosts::kFundedDomain));
  EXPECT_EQ(std::string_view(hosts::kFundedWww), "www."s + hosts::kFundedDomain);
  EXPECT_EQ(std::string_view(hosts::kNorvueWww), "www."s + hosts::kNorvueDomain);
  // The alternate hosts stand outside the domain they are compared with, so a rule for subdomains
  // would not cover them.
  EXPECT_FALSE(is_subdomain(hosts::kNorvueAltHost, hosts::kNorvueDomain));
  EXPECT_FALSE(is_subdomain(hosts::kDefaultAltHost, hosts::kDefaultAppHost));
}

}  // namespace
}  // namespace orvane::policy
