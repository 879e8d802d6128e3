// Which pages count as the brand's own for page permissions (notifications, clipboard write).
#pragma once

#include <ada.h>

#include "policy/brand_profile.h"

namespace orvane::policy {

// An https page on one of the profile's allowed hosts, exactly as listed. Not the payment
// provider's subdomains (allowed in the window, not the brand's), not the built-in start page,
// not plain http.
bool is_brand_origin(const BrandProfile& profile, const ada::url_aggregator& url) noexcept;

}  // namespace orvane::policy
