// The main web view's navigation hook: the brand's navigation policy, and the default handler
// for refused web, mail and telephone links.
#pragma once

#include "policy/brand_profile.h"
#include "shell/app.h"
#include "shell/window.h"

namespace orvane::host {

// Owns its clone of the handle; the profile is static, so the reference never dangles.
shell::NavigationHook make_navigation_hook(shell::AppHandle app,
                                           const policy::BrandProfile& profile);

}  // namespace orvane::host
