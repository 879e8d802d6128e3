/*
 * Checks how a brand's custom-scheme link becomes an https address on that brand's primary host,
 * and which links are refused. Links are written as templates that expand fills in with a
 * profile's slug, so the accepted and refused tables run against all three brands. parsed turns
 * the text into a URL before the policy sees it, so the expectations include what URL parsing has
 * already normalised. The last test covers choosing from a list, where order decides.
 */
#include "policy/deep_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "policy/brand_profile.h"
#include "policy/navigation.h"
#include "shell/url.h"

namespace orvane::policy {
namespace {

// The entries are addresses of the shared records, so two profiles can be compared by pointer.
const BrandProfile* const all_profiles[] = {&funded_profile(), &norvue_profile(),
                                            &default_profile()};

// Link templates: "{s}" stands for the profile's slug, "{S}" for it in capitals.
std::string expand(std::string_view pattern, const BrandProfile& profile) {
  // The letter arithmetic below holds only for a to z, which the profile tests require of each
  // slug.
  std::string upper(profile.slug);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return static_cast<char>(c - 'a' + 'A'); });
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.substr(i, 3) == "{s}") {
      out += profile.slug;
      // Two more characters are skipped here and the loop's own step takes the third.
      i += 2;
    } else if (pattern.substr(i, 3) == "{S}") {
      out += upper;
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

ada::url_aggregator parsed(const std::string& text) {
  std::optional<ada::url_aggregator> url = shell::parse_url(text);
  if (!url) {
    // The failure is recorded without stopping the test, and an empty URL lets the caller carry
    // on.
    ADD_FAILURE() << "does not parse: " << text;
    return {};
  }
  return std::move(*url);
}

// A route may have 64 bytes; the second string is one byte over.
const std::string letters64(64, 'a');
const std::string letters65(65, 'a');

// The path and query are the parts expected in the result, the query without its "?".
struct Accepted {
  std::string link;
  std::string path;
  std::string query;
};

// Every brand translates its own links the same way; only scheme and host differ.
TEST(DeepLinkToAppUrl, Accepted) {
  // Host and path of the link are joined into one route, and leading slashes are reduced to one
  // while inner and trailing ones stay. "desktop=1" is appended to the query. An "&" goes before
  // it whenever the link has a "?", even with nothing after it, so "section?" gives "?&desktop=1".
  // A "desktop" value already in the link is kept and the new one follows it.
  const std::vector<Accepted> cases = {
      {"{s}://section/item-1", "/section/item-1", "desktop=1"},
      {"{S}://section/item-1", "/section/item-1", "desktop=1"},
      {"{s}:section/item-1", "/section/item-1", "desktop=1"},
      {"{s}:///section", "/section", "desktop=1"},
      {"{s}:////section", "/section", "desktop=1"},
      {"{s}://///section//a//", "/section//a//", "desktop=1"},
      {"{s}:/.//section", "/section", "desktop=1"},
      {"{s}://", "/", "desktop=1"},
      {"{s}:", "/", "desktop=1"},
      {"{s}:///", "/", "desktop=1"},
      {"{s}://section/item-1?x=1&y=2", "/section/item-1", "x=1&y=2&desktop=1"},
      {"{s}://section?", "/section", "&desktop=1"},
      {"{s}://?", "/", "&desktop=1"},
      {"{s}://section/item-1#top", "/section/item-1", "desktop=1"},
      {"{s}://section?a=1#top", "/section", "a=1&desktop=1"},
      {"{s}://section:8080/item", "/section/item", "desktop=1"},
      {"{s}://user@section/item", "/section/item", "desktop=1"},
      {"{s}://user:secret@section:1/item?q#f", "/section/item", "q&desktop=1"},
      {"{s}://Section/Item", "/Section/Item", "desktop=1"},
      {"{s}:a/../b", "/b", "desktop=1"},
      {"{s}://a/b/", "/a/b/", "desktop=1"},
      {"{s}://a/./b/../c", "/a/c", "desktop=1"},
      // The link's own path is already resolved by the parser, below its host.
      {"{s}://a/..//b", "/a//b", "desktop=1"},
      {"{s}://..", "/", "desktop=1"},
      {"{s}://A-Z.a_z/0-9_.-", "/A-Z.a_z/0-9_.-", "desktop=1"},
      // The query is not held to the route's characters and is passed on as stored.
      {"{s}://section?next=%2F&a=b:c&d=%", "/section", "next=%2F&a=b:c&d=%&desktop=1"},
      {"{s}://section?desktop=1", "/section", "desktop=1&desktop=1"},
      {"{s}://section?desktop=0", "/section", "desktop=0&desktop=1"},
      {"{s}://section?q=a%20b", "/section", "q=a%20b&desktop=1"},
      // https encodes "'" in a query; the brand's scheme does not.
      {"{s}://section?q='x'", "/section", "q=%27x%27&desktop=1"},
      // 64 bytes of route: all host, host and path, or all path once the host is empty.
      {"{s}://" + letters64, "/" + letters64, "desktop=1"},
      {"{s}://" + letters64.substr(0, 32) + "/" + letters64.substr(0, 31),
       "/" + letters64.substr(0, 32) + "/" + letters64.substr(0, 31), "desktop=1"},
      {"{s}:" + letters64, "/" + letters64, "desktop=1"},
      {"{s}:///" + letters64.substr(0, 63), "/" + letters64.substr(0, 63), "desktop=1"},
  };
  for (const BrandProfile* profile : all_profiles) {
    for (const Accepted& c : cases) {
      const std::string link_text = expand(c.link, *profile);
      SCOPED_TRACE(link_text);
      const ada::url_aggregator link = parsed(link_text);
      const std::optional<ada::url_aggregator> result = deep_link_to_app_url(*profile, link);
      // Stops here when there is no result, since the lines below dereference it.
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(shell::scheme_of(*result), "https");
      EXPECT_EQ(shell::host_of(*result), profile->primary_host);
      EXPECT_EQ(result->get_pathname(), c.path);
      EXPECT_EQ(shell::query_of(*result), c.query);
      // Port, user information and fragment of the link never carry over.
      EXPECT_EQ(result->get_href(),
                "https://" + std::string(profile->primary_host) + c.path + "?" + c.query);
      // A translated link must also pass the window's own navigation rules, or it would be
      // accepted here and then blocked on loading.
      EXPECT_EQ(decide_navigation(*profile, *result), NavigationVerdict::proceed);
    }
  }
}

TEST(DeepLinkToAppUrl, Refused) {
  // The scheme must equal the slug, and the route may hold only letters, digits, "-", "_", "." and
  // "/". Escapes are refused even where they stand for an allowed letter, as in "sec%41tion". The
  // length is taken before leading slashes are dropped: ":///" and 64 letters make 65 bytes with
  // the path's slash, and so does a 64-letter host followed by "/".
  std::vector<std::string> cases = {
      "https://section/item",
      "http://section/item",
      "{s}x://section",
      "x{s}://section",
      "{s}-://section",
      "{s}://section/item%201",
      "{s}://section/it%C3%A9m",
      "{s}://section/it\xC3\xA9m",
      "{s}://section/item 1",
      "{s}://sec%41tion/item",
      "{s}://section/item%2F",
      "{s}://section/item:1",
      "{s}:section:item",
      "{s}://section/a\\b",
      "{s}://" + letters65,
      "{s}:" + letters65,
      "{s}:///" + letters64,
      "{s}://" + letters64 + "/",
      "{s}://" + letters64.substr(0, 32) + "/" + letters64.substr(0, 32),
      // Dot segments would leave a path that starts with "//".
      "{s}:a/..//b",
      "{s}://..//b",
      "{s}://.//b",
      "{s}:..//b",
  };
  // Each of these is tried alone in the middle of a path. "?" and "#" are absent because they
  // would end the path and start another part. "{" is followed by "b", so expand does not take it
  // for a placeholder.
  for (const char c : std::string_view(":@~+=,!'()*;$&\\%\"<>[]{}|^`")) {
    cases.push_back(std::string("{s}://section/a") + c + "b");
  }
  for (const BrandProfile* profile : all_profiles) {
    for (const std::string& pattern : cases) {
      const std::string link_text = expand(pattern, *profile);
      SCOPED_TRACE(link_text);
      EXPECT_FALSE(deep_link_to_app_url(*profile, parsed(link_text)).has_value());
    }
  }
}

// A link that is valid for another brand's build is not one for this build.
TEST(DeepLinkToAppUrl, OtherBrandsSchemes) {
  // Each brand is given each scheme, nine pairs in all, and only the three where both sides are
  // the same record may succeed.
  for (const BrandProfile* profile : all_profiles) {
    for (const BrandProfile* other : all_profiles) {
      const std::string link_text = std::string(other->slug) + "://section/item";
      SCOPED_TRACE(std::string(profile->slug) + " given " + link_text);
      EXPECT_EQ(deep_link_to_app_url(*profile, parsed(link_text)).has_value(), profile == other);
    }
  }
}

TEST(FirstAppUrl, TakesTheFirstAcceptedLink) {
  struct Case {
    std::vector<std::string> links;
    std::optional<std::string> path;
  };
  // Links that are refused are passed over without ending the search, so two bad ones before
  // "third" do no harm. When two are good the earlier wins, and an empty or wholly refused list
  // gives no address.
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{"{s}://first"}, "/first"},
      {{"https://example.org/", "{s}://second"}, "/second"},
      {{"{s}://first", "{s}://second"}, "/first"},
      {{"{s}://bad%20link", "{s}://" + letters65, "{s}://third"}, "/third"},
      {{"https://example.org/", "mailto:a@example.org"}, std::nullopt},
  };
  for (const BrandProfile* profile : all_profiles) {
    for (const Case& c : cases) {
      std::vector<ada::url_aggregator> links;
      std::string trace;
      for (const std::string& pattern : c.links) {
        links.push_back(parsed(expand(pattern, *profile)));
        trace += links.back().get_href();
        trace += ' ';
      }
      SCOPED_TRACE(trace);
      const std::optional<ada::url_aggregator> result = first_app_url(*profile, links);
      // Both sides must agree on having a value before either is dereferenced below.
      ASSERT_EQ(result.has_value(), c.path.has_value());
      if (result) {
        EXPECT_EQ(result->get_pathname(), *c.path);
        EXPECT_EQ(shell::host_of(*result), profile->primary_host);
      }
    }
  }
  // Another brand's links, even if its own build would take them.
  const std::vector<ada::url_aggregator> foreign = {parsed("norvue://section"),
                                                    parsed("orvanetrader://section")};
  EXPECT_FALSE(first_app_url(funded_profile(), foreign).has_value());
}

}  // namespace
}  // namespace orvane::policy
