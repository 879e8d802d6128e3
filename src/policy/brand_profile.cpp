/*
 * Holds the brands' constant profiles and selects one by application identifier. The host names
 * come from brand_hosts.h, and compile-time checks tie each profile's primary host to its list of
 * allowed hosts.
 */
#include "policy/brand_profile.h"

#include <policy/brand_hosts.h>

namespace orvane::policy {
namespace {

namespace hosts = orvane::brand_hosts;

// The order matters: the primary host must come first, or the assertions below stop the build.
constexpr std::string_view kFundedAllowedHosts[] = {hosts::kFundedAppHost, hosts::kFundedDomain,
                                                    hosts::kFundedWww};
constexpr std::string_view kNorvueAllowedHosts[] = {hosts::kNorvueDomain, hosts::kNorvueWww,
                                                    hosts::kNorvueAltHost};
constexpr std::string_view kNorvueParentDomains[] = {hosts::kPaymentDomain};
constexpr std::string_view kDefaultAllowedHosts[] = {hosts::kDefaultAppHost,
                                                     hosts::kDefaultAltHost};

// The slug repeats kDeepLinkScheme of config/identity.h as a separate literal, so a change to one
// does not reach the other.
constexpr BrandProfile kFunded{
    .display_name = "Talvern Funded",
    .slug = "talvernfunded",
    .primary_host = hosts::kFundedAppHost,
    .allowed_hosts = kFundedAllowedHosts,
    .allowed_parent_domains = {},
};
constexpr BrandProfile kNorvue{
    .display_name = "Norvue",
    .slug = "norvue",
    .primary_host = hosts::kNorvueDomain,
    .allowed_hosts = kNorvueAllowedHosts,
    .allowed_parent_domains = kNorvueParentDomains,
};
constexpr BrandProfile kFallback{
    .display_name = "Orvane Trader",
    .slug = "orvanetrader",
    .primary_host = hosts::kDefaultAppHost,
    .allowed_hosts = kDefaultAllowedHosts,
    .allowed_parent_domains = {},
};

// The navigation policy lets every translated deep link through only because of this.
constexpr bool primary_host_listed_first(const BrandProfile& p) {
  // Emptiness is tested first because front() needs at least one element.
  return !p.allowed_hosts.empty() && p.allowed_hosts.front() == p.primary_host;
}
static_assert(primary_host_listed_first(kFunded));
static_assert(primary_host_listed_first(kNorvue));
static_assert(primary_host_listed_first(kFallback));

}  // namespace

const BrandProfile& funded_profile() noexcept { return kFunded; }
const BrandProfile& norvue_profile() noexcept { return kNorvue; }
const BrandProfile& default_profile() noexcept { return kFallback; }

// The match is exact, case included. An unknown or empty identifier is no error but gets the
// fallback brand, so a changed kIdentifier needs the same change here. The reference stays valid
// for the whole run, which lets callers keep it in callbacks.
const BrandProfile& brand_for_identifier(std::string_view identifier) noexcept {
  if (identifier == "com.talvernfunded.terminal") {
    return kFunded;
  }
  if (identifier == "app.norvue.desktop") {
    return kNorvue;
  }
  return kFallback;
}

}  // namespace orvane::policy
