// Deep links in the brand's own scheme, turned into pages of the brand's web application.
#pragma once

#include <optional>
#include <span>

#include "shell/url.h"

#include "policy/brand_profile.h"

namespace orvane::policy {

// The https URL on the profile's primary host for a deep link in the profile's scheme, or
// nothing for a link this build does not accept: another scheme, a route (host text followed by
// path text) longer than 64 bytes or holding anything but ASCII letters, digits, ".", "_", "/"
// and "-". Leading "/" of the route are dropped; the link's query is kept and "desktop=1" is
// appended. A result whose path would still start with "//" (dot segments can produce one) is
// refused too. Pure: same link, same result.
std::optional<shell::Url> deep_link_to_app_url(const BrandProfile& profile, const shell::Url& link);

// The translation of the first link that deep_link_to_app_url accepts; later links are not
// translated.
std::optional<shell::Url> first_app_url(const BrandProfile& profile,
                                        std::span<const shell::Url> links);

}  // namespace orvane::policy
