/*
 * Accepts a URL only when its scheme is https and its host equals an allowed host;
 * allowed_parent_domains plays no part here.
 */
#include "policy/brand_origin.h"

#include <algorithm>

#include "shell/url.h"

namespace orvane::policy {

bool is_brand_origin(const BrandProfile& profile, const ada::url_aggregator& url) noexcept {
  if (shell::scheme_of(url) != "https") return false;
  const std::string_view host = shell::host_of(url);
  return std::find(profile.allowed_hosts.begin(), profile.allowed_hosts.end(), host) !=
         profile.allowed_hosts.end();
}

}  // namespace orvane::policy
