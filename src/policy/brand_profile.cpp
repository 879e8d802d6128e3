#include "policy/brand_profile.h"

#include <policy/brand_hosts.h>

namespace orvane::policy {
namespace {

namespace hosts = orvane::brand_hosts;

constexpr std::string_view funded_allowed_hosts[] = {hosts::funded_app_host, hosts::funded_domain,
                                                     hosts::funded_www};
constexpr std::string_view norvue_allowed_hosts[] = {hosts::norvue_domain, hosts::norvue_www,
                                                     hosts::norvue_alt_host};
constexpr std::string_view norvue_parent_domains[] = {hosts::payment_domain};
constexpr std::string_view default_allowed_hosts[] = {hosts::default_app_host,
                                                      hosts::default_alt_host};

constexpr BrandProfile funded{
    .display_name = "Talvern Funded",
    .slug = "talvernfunded",
    .primary_host = hosts::funded_app_host,
    .allowed_hosts = funded_allowed_hosts,
    .allowed_parent_domains = {},
};
constexpr BrandProfile norvue{
    .display_name = "Norvue",
    .slug = "norvue",
    .primary_host = hosts::norvue_domain,
    .allowed_hosts = norvue_allowed_hosts,
    .allowed_parent_domains = norvue_parent_domains,
};
constexpr BrandProfile fallback{
    .display_name = "Orvane Trader",
    .slug = "orvanetrader",
    .primary_host = hosts::default_app_host,
    .allowed_hosts = default_allowed_hosts,
    .allowed_parent_domains = {},
};

// The navigation policy lets every translated deep link through only because of this.
constexpr bool primary_host_listed_first(const BrandProfile& p) {
  return !p.allowed_hosts.empty() && p.allowed_hosts.front() == p.primary_host;
}
static_assert(primary_host_listed_first(funded));
static_assert(primary_host_listed_first(norvue));
static_assert(primary_host_listed_first(fallback));

}  // namespace

const BrandProfile& funded_profile() noexcept { return funded; }
const BrandProfile& norvue_profile() noexcept { return norvue; }
const BrandProfile& default_profile() noexcept { return fallback; }

const BrandProfile& brand_for_identifier(std::string_view identifier) noexcept {
  if (identifier == "com.talvernfunded.terminal") {
    return funded;
  }
  if (identifier == "app.norvue.desktop") {
    return norvue;
  }
  return fallback;
}

}  // namespace orvane::policy
