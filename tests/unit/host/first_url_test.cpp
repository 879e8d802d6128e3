#include "host/first_url.h"

#include <gtest/gtest.h>

#include <string>

#include "policy/brand_profile.h"

namespace {

using Links = shell::Result<std::optional<std::vector<std::string>>>;

std::string app_url(std::string_view path_and_query) {
  const auto& funded = orvane::policy::brand_for_identifier("com.talvernfunded.terminal");
  return "https://" + std::string(funded.primary_host) + std::string(path_and_query);
}

TEST(FirstUrl, StartPageUnlessALaunchLinkIsAccepted) {
  const auto& funded = orvane::policy::brand_for_identifier("com.talvernfunded.terminal");
  struct Case {
    const char* what;
    Links links;
    std::string expected;
  };
  const Case cases[] = {
      {"service failed", Links(shell::Error{"unavailable"}), "index.html"},
      {"no links", Links(std::optional<std::vector<std::string>>()), "index.html"},
      {"empty list", Links(std::optional(std::vector<std::string>{})), "index.html"},
      {"accepted link", Links(std::optional(std::vector<std::string>{"talvernfunded://a/b?tab=2"})),
       app_url("/a/b?tab=2&desktop=1")},
      {"refused link", Links(std::optional(std::vector<std::string>{"talvernfunded://a%20b"})),
       "index.html"},
      {"another brand", Links(std::optional(std::vector<std::string>{"norvue://a"})), "index.html"},
      {"second of three accepted",
       Links(std::optional(std::vector<std::string>{"https://x.example/", "talvernfunded://second",
                                                    "talvernfunded://third"})),
       app_url("/second?desktop=1")},
      {"unparsable text skipped",
       Links(std::optional(std::vector<std::string>{"not a url", "talvernfunded://ok"})),
       app_url("/ok?desktop=1")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orvane::host::choose_first_url(funded, c.links), c.expected) << c.what;
  }
}

}  // namespace
