// Deep-link translation under arbitrary links, for every brand. Aborts when a translated URL
// breaks what the rest of the program relies on, not only on crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "policy/brand_profile.h"
#include "policy/deep_link.h"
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

bool is_route_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '/' || c == '-';
}

void check_translation(const BrandProfile& profile, const ada::url_aggregator& link) {
  const std::optional<ada::url_aggregator> result = deep_link_to_app_url(profile, link);
  // Pure: a second call agrees.
  const std::optional<ada::url_aggregator> again = deep_link_to_app_url(profile, link);
  check(result.has_value() == again.has_value());
  if (!result) {
    return;
  }
  check(result->get_href() == again->get_href());

  // Only the brand's own links, with a short route of plain characters, are accepted.
  check(shell::scheme_of(link) == profile.slug);
  const std::string route = std::string(shell::host_of(link)) + std::string(link.get_pathname());
  check(route.size() <= 64);
  for (const char c : route) {
    check(is_route_char(c));
  }

  check(shell::scheme_of(*result) == "https");
  check(shell::host_of(*result) == profile.primary_host);
  check(!result->get_pathname().starts_with("//"));
  check(result->get_port().empty() && !result->has_credentials() && !result->has_hash());
  const std::optional<std::string_view> query = shell::query_of(*result);
  check(query.has_value() && query->ends_with("desktop=1"));
  if (!shell::query_of(link).has_value()) {
    check(*query == "desktop=1");
  } else {
    check(query->ends_with("&desktop=1"));
  }
  check(navigation_allowed(profile, *result));
  check(decide_navigation(profile, *result) == NavigationVerdict::proceed);

  // The result is a stable URL: parsing its text gives the same URL on the same host.
  const std::optional<ada::url_aggregator> reparsed = shell::parse_url(result->get_href());
  check(reparsed.has_value() && reparsed->get_href() == result->get_href());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  // The first byte picks a brand's scheme to put in front of the rest, so most inputs reach the
  // route checks instead of failing at the scheme.
  const std::uint8_t selector = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const BrandProfile& chosen = *profiles[selector % 3];
  std::string text;
  switch ((selector / 3) % 4) {
    case 0:
      text = rest;
      break;
    case 1:
      text = std::string(chosen.slug) + ":" + std::string(rest);
      break;
    case 2:
      text = std::string(chosen.slug) + "://" + std::string(rest);
      break;
    default:
      for (const char c : chosen.slug) {
        text += static_cast<char>(c - 'a' + 'A');
      }
      text += "://";
      text += rest;
      break;
  }
  const std::optional<ada::url_aggregator> link = shell::parse_url(text);
  if (!link) {
    return 0;
  }
  for (const BrandProfile* profile : profiles) {
    check_translation(*profile, *link);
  }
  return 0;
}
