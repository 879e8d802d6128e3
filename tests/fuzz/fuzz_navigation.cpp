// The navigation decision under arbitrary URLs, for every brand. Aborts when the decision
// disagrees with itself or with the allowances it must grant, not only on crashes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <shell/fixed_names.h>

#include "policy/brand_profile.h"
#include "policy/navigation.h"
#include "shell/url.h"

namespace {

using namespace orvane::policy;

const BrandProfile* const profiles[] = {&funded_profile(), &norvue_profile(), &default_profile()};

void check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

bool listed(std::span<const std::string_view> list, std::string_view host) {
  return std::find(list.begin(), list.end(), host) != list.end();
}

// The reasons a navigation may proceed, read directly off the profile.
bool has_reason(const BrandProfile& profile, std::string_view scheme, std::string_view host) {
  if (scheme == shell::kBuiltinScheme || scheme == shell::kAssetScheme) {
    return true;
  }
  if (scheme != "http" && scheme != "https") {
    return false;
  }
  if (host == "localhost" || host == shell::kBuiltinHost || listed(profile.allowed_hosts, host)) {
    return true;
  }
  for (const std::string_view domain : profile.allowed_parent_domains) {
    const std::string dotted = "." + std::string(domain);
    if (host.ends_with(dotted)) {
      return true;
    }
  }
  return false;
}

void check_decision(const BrandProfile& profile, const ada::url_aggregator& url) {
  const NavigationVerdict verdict = decide_navigation(profile, url);
  const bool allowed = navigation_allowed(profile, url);
  check(decide_navigation(profile, url) == verdict);
  check(navigation_allowed(profile, url) == allowed);
  check((verdict == NavigationVerdict::proceed) == allowed);
  if (!allowed) {
    check((verdict == NavigationVerdict::refuse_and_open_externally) ==
          is_external_handler_scheme(shell::scheme_of(url)));
  }
  check(allowed == has_reason(profile, shell::scheme_of(url), shell::host_of(url)));
  // Only the scheme and host matter: the same URL with its path, query and fragment replaced
  // gets the same answer.
  if (!url.has_opaque_path) {
    ada::url_aggregator other = url;
    if (other.set_pathname("/elsewhere")) {
      other.set_search("?other");
      other.set_hash("#other");
      if (shell::scheme_of(other) == shell::scheme_of(url) &&
          shell::host_of(other) == shell::host_of(url)) {
        check(decide_navigation(profile, other) == verdict);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::uint8_t selector = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  // Either the input as it is, or a web URL on one of a brand's listed hosts with the rest of
  // the input after it: the latter must proceed whenever the parser keeps the host as listed.
  const BrandProfile& owner = *profiles[selector % 3];
  const std::string_view host = owner.allowed_hosts[(selector / 3) % owner.allowed_hosts.size()];
  const bool on_listed_host = (selector & 0x80) != 0;
  std::string text;
  if (on_listed_host) {
    text =
        ((selector & 0x40) != 0 ? "http://" : "https://") + std::string(host) + std::string(rest);
  } else {
    text = rest;
  }
  const std::optional<ada::url_aggregator> url = shell::parse_url(text);
  if (!url) {
    return 0;
  }
  if (on_listed_host && shell::host_of(*url) == host) {
    check(navigation_allowed(owner, *url));
    check(decide_navigation(owner, *url) == NavigationVerdict::proceed);
  }
  for (const BrandProfile* profile : profiles) {
    check_decision(*profile, *url);
  }
  return 0;
}
