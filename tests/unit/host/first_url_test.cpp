/*
 * Checks which URL the window opens first: a launch link translated to the brand's site, or the
 * bundled start page. Each case hands choose_first_url a result as the link service could return
 * it, built by parsed or written out as an error or an absent list, and compares the full address.
 * Expected site addresses come from app_url, so they follow the profile's host.
 */
#include "host/first_url.h"

#include <gtest/gtest.h>

#include <string>

#include "policy/brand_profile.h"

namespace {

using Links = shell::Result<std::optional<std::vector<shell::Url>>>;

// The links as the deep-link service hands them out: parsed.
Links parsed(const std::vector<std::string>& texts) {
  // A text that does not parse fails the test and is left out, so the list can be shorter than the
  // input.
  std::vector<shell::Url> urls;
  for (const std::string& text : texts) {
    auto url = shell::parse_url(text);
    EXPECT_TRUE(url.has_value()) << text;
    if (url) urls.push_back(std::move(*url));
  }
  return std::optional(std::move(urls));
}

std::string app_url(std::string_view path_and_query) {
  // The host is read from the profile, so the expectations hold when a build supplies other host
  // names.
  const auto& funded = orvane::policy::brand_for_identifier("com.talvernfunded.terminal");
  return "https://" + std::string(funded.primary_host) + std::string(path_and_query);
}

TEST(FirstUrl, StartPageUnlessALaunchLinkIsAccepted) {
  const auto& funded = orvane::policy::brand_for_identifier("com.talvernfunded.terminal");
  const std::string start_page = "app://localhost/index.html";
  struct Case {
    const char* what;
    Links links;
    std::string expected;
  };
  const Case cases[] = {
      {"service failed", Links(shell::Error{"unavailable"}), start_page},
      {"no links", Links(std::optional<std::vector<shell::Url>>()), start_page},
      {"empty list", parsed({}), start_page},
      {"accepted link", parsed({"talvernfunded://a/b?tab=2"}), app_url("/a/b?tab=2&desktop=1")},
      {"refused link", parsed({"talvernfunded://a%20b"}), start_page},
      {"another brand", parsed({"norvue://a"}), start_page},
      {"second of three accepted",
       parsed({"https://x.example/", "talvernfunded://second", "talvernfunded://third"}),
       app_url("/second?desktop=1")},
      // Text that is no URL never gets here: the service hands out parsed links only.
      {"a link of no scheme of ours skipped", parsed({"about:blank", "talvernfunded://ok"}),
       app_url("/ok?desktop=1")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orvane::host::choose_first_url(funded, c.links).get_href(), c.expected) << c.what;
  }
}

}  // namespace
