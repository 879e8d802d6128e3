// Which page the main window opens first.
#pragma once

#include <optional>
#include <vector>

#include "policy/brand_profile.h"
#include "shell/result.h"
#include "shell/url.h"

namespace orvane::host {

// The built-in start page, as a path of the built-in content.
inline constexpr char kStartPage[] = "index.html";

// The translation of the first launch deep link the brand accepts, else the built-in start
// page. A failure to report the links, or no links, give the start page.
shell::Url choose_first_url(const policy::BrandProfile& profile,
                            const shell::Result<std::optional<std::vector<shell::Url>>>& links);

}  // namespace orvane::host
