#include "policy/deep_link.h"

#include <array>
#include <string>
#include <string_view>

#include "shell/url.h"

namespace orvane::policy {
namespace {

constexpr std::size_t kMaxRouteBytes = 64;
constexpr std::string_view kMarkerAfterQuery = "&desktop=1";
constexpr std::string_view kQueryWithoutLinkQuery = "desktop=1";

// Letters, digits, ".", "_", "/" and "-", as a table: the check runs over every route byte.
constexpr std::array<bool, 256> kRouteChars = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[static_cast<std::size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                         (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                                         c == '/' || c == '-';
  }
  return table;
}();

constexpr bool is_route_char(char c) noexcept { return kRouteChars[static_cast<unsigned char>(c)]; }

constexpr bool all_route_chars(std::string_view text) noexcept {
  for (const char c : text) {
    if (!is_route_char(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<shell::Url> deep_link_to_app_url(const BrandProfile& profile,
                                               const shell::Url& link) {
  if (shell::scheme_of(link) != profile.slug) {
    return std::nullopt;
  }
  const std::string_view host = shell::host_of(link);
  const std::string_view path = link.get_pathname();
  if (host.size() + path.size() > kMaxRouteBytes || !all_route_chars(host) ||
      !all_route_chars(path)) {
    return std::nullopt;
  }

  // The route is host then path with nothing between; trim its leading "/" as one text.
  std::array<char, kMaxRouteBytes> route_buffer{};
  host.copy(route_buffer.data(), host.size());
  path.copy(route_buffer.data() + host.size(), path.size());
  std::string_view route(route_buffer.data(), host.size() + path.size());
  while (!route.empty() && route.front() == '/') {
    route.remove_prefix(1);
  }

  const std::optional<std::string_view> link_query = shell::query_of(link);
  std::string text;
  text.reserve(std::string_view("https://").size() + profile.primary_host.size() + 1 +
               route.size() + 1 + (link_query ? link_query->size() : 0) + kMarkerAfterQuery.size());
  text += "https://";
  text += profile.primary_host;
  text += '/';
  text += route;
  text += '?';
  if (link_query) {
    text += *link_query;
    text += kMarkerAfterQuery;
  } else {
    text += kQueryWithoutLinkQuery;
  }

  std::optional<shell::Url> result = shell::parse_url(text);
  // "." and ".." segments can leave an empty first segment ("a/..//b" becomes "//b"); a path
  // that starts with "//" reads as a host to a page that resolves it, so it is never produced.
  if (result && result->get_pathname().starts_with("//")) {
    return std::nullopt;
  }
  return result;
}

std::optional<shell::Url> first_app_url(const BrandProfile& profile,
                                        std::span<const shell::Url> links) {
  for (const shell::Url& link : links) {
    if (auto app_url = deep_link_to_app_url(profile, link)) {
      return app_url;
    }
  }
  return std::nullopt;
}

}  // namespace orvane::policy
