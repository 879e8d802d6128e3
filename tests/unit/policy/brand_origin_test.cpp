/*
 * Checks is_brand_origin, which tells a brand's own pages from others by scheme and host. Each
 * case pairs a profile with an address, which is parsed and then judged. Hosts are taken from the
 * profiles, so the cases follow the configured names.
 */
#include "policy/brand_origin.h"

#include <gtest/gtest.h>

#include "shell/url.h"

namespace orvane::policy {
namespace {

TEST(BrandOrigin, HttpsOnTheListedHostsOnly) {
  struct Case {
    const BrandProfile& profile;
    std::string url;
    bool brand;
  };
  const std::string funded(funded_profile().primary_host);
  const std::string norvue(norvue_profile().primary_host);
  // A host below a parent domain that the profile allows, used to show that this list does not
  // make an origin the brand's own.
  const std::string pay = "checkout." + std::string(norvue_profile().allowed_parent_domains[0]);
  // The scheme must be https and the host must equal a listed one. Another port is accepted, a
  // subdomain of a listed host is not, and the last listed host counts as much as the primary one.
  const Case cases[] = {
      {funded_profile(), "https://" + funded + "/", true},
      {funded_profile(), "https://" + funded + ":8443/x?y", true},
      {funded_profile(), "https://" + std::string(funded_profile().allowed_hosts.back()) + "/",
       true},
      {funded_profile(), "http://" + funded + "/", false},
      {funded_profile(), "https://evil." + funded + "/", false},
      {funded_profile(), "https://" + norvue + "/", false},
      {funded_profile(), "app://localhost/index.html", false},
      {funded_profile(), "https://localhost/", false},
      {norvue_profile(), "https://" + norvue + "/", true},
      {norvue_profile(), "https://" + pay + "/", false},  // allowed in the window, not the brand
  };
  for (const Case& c : cases) {
    auto url = shell::parse_url(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(is_brand_origin(c.profile, *url), c.brand) << c.url;
  }
}

}  // namespace
}  // namespace orvane::policy
