/*
 * Checks how a parsed URL is judged under a brand profile: it may proceed, be refused, or be
 * refused and opened externally. Tables of URLs and expected verdicts go through one helper, which
 * parses each URL and compares both the full verdict and the yes-or-no form. Where the outcome
 * depends on the brand, the tables are built at run time from the profile's own lists, so a
 * changed host list needs no new cases here. The scheme test that separates the two kinds of
 * refusal is also checked on its own.
 */
#include "policy/navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <policy/brand_hosts.h>

#include "policy/brand_profile.h"
#include "shell/url.h"

namespace orvane::policy {
namespace {

using V = NavigationVerdict;
using namespace std::string_literals;

const BrandProfile* const all_profiles[] = {&funded_profile(), &norvue_profile(),
                                            &default_profile()};

// Only the three-way verdict is stored. The yes-or-no answer is derived from it when the case
// runs, so a case cannot contradict itself.
struct Case {
  std::string url;
  V expected;
};

// Changes ASCII letters only, whatever the locale: 'a' is 97 and becomes 65, while digits, dots
// and hyphens stay as they are.
std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
  return out;
}

// Compares the whole host byte for byte, so a subdomain of a listed host does not count as listed.
bool listed(const BrandProfile& p, std::string_view host) {
  return std::find(p.allowed_hosts.begin(), p.allowed_hosts.end(), host) != p.allowed_hosts.end();
}

void expect_cases(const BrandProfile& profile, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(profile.display_name) + ": " + c.url);
    const std::optional<ada::url_aggregator> url = shell::parse_url(c.url);
    // A failed ASSERT returns from this helper only: the rest of the table is skipped, but the
    // calling test goes on with its next profile.
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(decide_navigation(profile, *url), c.expected);
    // Both kinds of refusal must give false here; they differ only in the full verdict.
    EXPECT_EQ(navigation_allowed(profile, *url), c.expected == V::proceed);
  }
}

// Cases that read the same for every brand: the shell's own names, other schemes, strangers.
TEST(NavigationAllowed, FixedAllowancesAndStrangers) {
  const std::vector<Case> cases = {
      {"app://localhost/index.html", V::proceed},
      {"app://somewhere.example/x", V::proceed},
      {"app:opaque", V::proceed},
      {"app-asset://localhost/logo.png", V::proceed},
      {"app-asset://cdn.example/x.js", V::proceed},
      {"APP://localhost/", V::proceed},
      {"http://localhost/", V::proceed},
      {"https://localhost:8443/x?y#z", V::proceed},
      {"http://LOCALHOST:1420/", V::proceed},
      // Host rules hold for web pages only: any other scheme on an allowed host is refused.
      {"ws://localhost/socket", V::refuse},
      {"other-app://localhost/", V::refuse},
      {"javascript://localhost/%0Aalert(document.cookie)", V::refuse},
      {"javascript://app.localhost/%0Aalert(1)", V::refuse},
      {"http://app.localhost/index.html", V::proceed},
      {"https://app.localhost:9000/", V::proceed},
      // Non-special schemes keep the host as written, and comparisons are byte for byte.
      {"other-app://LOCALHOST/", V::refuse},
      {"http://localhost./", V::refuse_and_open_externally},
      {"http://x.localhost/", V::refuse_and_open_externally},
      {"http://x.app.localhost/", V::refuse_and_open_externally},
      {"http://127.0.0.1/", V::refuse_and_open_externally},
      {"http://[::1]/", V::refuse_and_open_externally},
      {"https://example.org/", V::refuse_and_open_externally},
      {"https://app-asset/", V::refuse_and_open_externally},
      {"mailto:someone@example.org", V::refuse_and_open_externally},
      // The host of a mailto URL is empty; "localhost" after the "@" is part of the path.
      {"mailto:someone@localhost", V::refuse_and_open_externally},
      {"tel:+15551234567", V::refuse_and_open_externally},
      {"file:///etc/passwd", V::refuse},
      {"file://localhost/etc/passwd", V::refuse},
      {"about:blank", V::refuse},
      {"data:text/html,hello", V::refuse},
      {"javascript:alert(1)", V::refuse},
      {"blob:https://example.org/1234", V::refuse},
      {"other-app://section/item", V::refuse},
      {"apps://localhost.example/", V::refuse},
  };
  for (const BrandProfile* profile : all_profiles) {
    expect_cases(*profile, cases);
  }
}

TEST(NavigationAllowed, BrandsOwnSchemeIsNotNavigable) {
  for (const BrandProfile* profile : all_profiles) {
    // The inner loop includes the profile itself, so a brand's own slug is refused as a scheme
    // just like another brand's.
    for (const BrandProfile* other : all_profiles) {
      expect_cases(*profile, {{std::string(other->slug) + "://section/item", V::refuse}});
    }
  }
}

// Every listed host proceeds under http and https with any port, user, path, query and
// fragment, but only in exactly its listed form, and under no other scheme.
TEST(NavigationAllowed, ListedHostsExactly) {
  for (const BrandProfile* profile : all_profiles) {
    std::vector<Case> cases;
    for (const std::string_view listed_host : profile->allowed_hosts) {
      const std::string h(listed_host);
      // The upper-case form proceeds because the URL parser lower-cases the host of a web URL
      // before the exact comparison.
      for (const std::string& url : {"https://" + h, "https://" + h + "/",
                                     "http://" + h + "/path?q=1#frag", "https://" + h + ":8443/x",
                                     "https://user:pass@" + h + "/", "https://" + upper(h) + "/"}) {
        cases.push_back({url, V::proceed});
      }
      // None of these schemes is one of the four that open externally, so even a listed host gets
      // the plain refusal.
      for (const std::string& url :
           {"ftp://" + h + "/", "wss://" + h + "/feed",
            "javascript://" + h + "/%0Aalert(document.cookie)", "other-app://" + h + "/"}) {
        cases.push_back({url, V::refuse});
      }
      const auto expect_for = [&](const std::string& host) {
        return listed(*profile, host) ? V::proceed : V::refuse_and_open_externally;
      };
      const std::string www_toggled = h.starts_with("www.") ? h.substr(4) : "www." + h;
      cases.push_back({"https://" + www_toggled + "/", expect_for(www_toggled)});
      cases.push_back({"https://" + h + "./", V::refuse_and_open_externally});
      // For a.example this gives xa.example, which would slip through a comparison of endings. The
      // next case, a.example.example, does the same for a comparison of beginnings.
      cases.push_back({"https://x" + h + "/", V::refuse_and_open_externally});
      cases.push_back({"https://" + h + ".example/", V::refuse_and_open_externally});
      // Dropping the first character catches a comparison made the wrong way round, which asks
      // whether the listed host ends with the requested one.
      cases.push_back({"https://" + h.substr(1) + "/", expect_for(h.substr(1))});
      cases.push_back({"https://deep." + h + "/", expect_for("deep." + h)});
      // In this case and the next two the listed name stands in the path, the query and the user
      // name. The real host is example.org each time, and only the host counts.
      cases.push_back({"https://example.org/" + h, V::refuse_and_open_externally});
      cases.push_back({"https://example.org/?next=https://" + h, V::refuse_and_open_externally});
      cases.push_back({"https://" + h + "@example.org/", V::refuse_and_open_externally});
    }
    expect_cases(*profile, cases);
  }
}

// Strict subdomains of a parent domain proceed; the domain itself and look-alikes do not.
TEST(NavigationAllowed, ParentDomains) {
  const std::string payment = orvane::brand_hosts::kPaymentDomain;
  for (const BrandProfile* profile : all_profiles) {
    // Read from the profile, so the same URLs expect to proceed for a brand that has the payment
    // domain and to open externally for one that lacks it.
    const bool has_payment =
        std::find(profile->allowed_parent_domains.begin(), profile->allowed_parent_domains.end(),
                  payment) != profile->allowed_parent_domains.end();
    const V sub = has_payment ? V::proceed : V::refuse_and_open_externally;
    // Subdomains of any depth share one verdict. The "www" and "evil-" forms end in the same
    // letters as a subdomain would but have no dot before the domain, so they stay refused even
    // for a brand that allows it.
    expect_cases(*profile,
                 {
                     {"https://checkout." + payment + "/pay/cs_123", sub},
                     {"https://js.checkout." + payment + "/v3", sub},
                     {"http://CHECKOUT." + upper(payment) + "/", sub},
                     {"https://" + payment + "/", V::refuse_and_open_externally},
                     {"https://www" + payment + "/", V::refuse_and_open_externally},
                     {"https://evil-" + payment + "/", V::refuse_and_open_externally},
                     {"https://" + payment + ".evil.example/", V::refuse_and_open_externally},
                     {"https://checkout." + payment + "./", V::refuse_and_open_externally},
                     // The rule reads text only: a dot before the domain is enough.
                     {"https://." + payment + "/", sub},
                 });
  }
}

// One brand's hosts are strangers to the others.
TEST(NavigationAllowed, OtherBrandsHosts) {
  for (const BrandProfile* profile : all_profiles) {
    std::vector<Case> cases;
    for (const BrandProfile* other : all_profiles) {
      // Each profile is also paired with itself, and brands may share a host, so the expected
      // verdict comes from the profile's own list.
      for (const std::string_view host : other->allowed_hosts) {
        cases.push_back({"https://" + std::string(host) + "/",
                         listed(*profile, host) ? V::proceed : V::refuse_and_open_externally});
      }
    }
    expect_cases(*profile, cases);
  }
}

TEST(IsExternalHandlerScheme, TheFourSchemes) {
  // The comparison is exact: lower case, and without the colon, which a caller has to strip first.
  // "telnet" begins with "tel" and "mail" is the beginning of "mailto", so a prefix match in
  // either direction would fail.
  const std::pair<std::string_view, bool> cases[] = {
      {"http", true},    {"https", true},      {"mailto", true}, {"tel", true},     {"HTTP", false},
      {"https:", false}, {"ws", false},        {"wss", false},   {"ftp", false},    {"file", false},
      {"app", false},    {"app-asset", false}, {"", false},      {"telnet", false}, {"mail", false},
  };
  for (const auto& [scheme, expected] : cases) {
    EXPECT_EQ(is_external_handler_scheme(scheme), expected) << "scheme \"" << scheme << "\"";
  }
}

}  // namespace
}  // namespace orvane::policy
