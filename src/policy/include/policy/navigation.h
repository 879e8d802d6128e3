// Which URLs the main web view may show, and what happens to the ones it may not.
#pragma once

#include <string_view>

#include "shell/url.h"

#include "policy/brand_profile.h"

namespace orvane::policy {

// True when the main web view may open `url`: the shell's own schemes, and http or https on
// "localhost", the shell's built-in-content host, the profile's allowed hosts exactly as listed
// and strict subdomains of its allowed parent domains. Only the scheme and the host are read.
bool navigation_allowed(const BrandProfile& profile, const shell::Url& url) noexcept;

// http, https, mailto and tel: URLs that belong to the user's default browser or mail or
// telephony program rather than to the main window.
bool is_external_handler_scheme(std::string_view scheme) noexcept;

enum class NavigationVerdict {
  proceed,                     // let the web view open it
  refuse_and_open_externally,  // refuse, and hand the URL's full text to the opener
  refuse,                      // refuse only
};

// The navigation hook's answer for `url`; the hook carries out the opener request itself.
NavigationVerdict decide_navigation(const BrandProfile& profile, const shell::Url& url) noexcept;

}  // namespace orvane::policy
