#include "policy/navigation.h"

#include <shell/fixed_names.h>

#include "shell/url.h"

namespace orvane::policy {
namespace {

constexpr std::string_view kLocalHost = "localhost";

bool is_strict_subdomain(std::string_view host, std::string_view domain) noexcept {
  return host.size() > domain.size() && host.ends_with(domain) &&
         host[host.size() - domain.size() - 1] == '.';
}

}  // namespace

bool navigation_allowed(const BrandProfile& profile, const shell::Url& url) noexcept {
  const std::string_view scheme = shell::scheme_of(url);
  if (scheme == shell::kBuiltinScheme || scheme == shell::kAssetScheme) {
    return true;
  }
  // Host rules name web pages: under another scheme a listed host is no reason to open the URL
  // (javascript://<brand host>/%0A... runs script in the window's page).
  if (scheme != "http" && scheme != "https") {
    return false;
  }
  const std::string_view host = shell::host_of(url);
  if (host == kLocalHost || host == shell::kBuiltinHost) {
    return true;
  }
  for (const std::string_view allowed : profile.allowed_hosts) {
    if (host == allowed) {
      return true;
    }
  }
  for (const std::string_view domain : profile.allowed_parent_domains) {
    if (is_strict_subdomain(host, domain)) {
      return true;
    }
  }
  return false;
}

bool is_external_handler_scheme(std::string_view scheme) noexcept {
  // The same four the shell hands outside the program for new-window requests.
  return shell::is_external_handler_scheme(scheme);
}

NavigationVerdict decide_navigation(const BrandProfile& profile, const shell::Url& url) noexcept {
  if (navigation_allowed(profile, url)) {
    return NavigationVerdict::proceed;
  }
  return is_external_handler_scheme(shell::scheme_of(url))
             ? NavigationVerdict::refuse_and_open_externally
             : NavigationVerdict::refuse;
}

}  // namespace orvane::policy
