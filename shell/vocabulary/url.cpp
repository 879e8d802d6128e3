#include "policy/url.h"

namespace orvane::policy {

std::optional<ada::url_aggregator> parse_absolute_url(std::string_view text) {
  auto parsed = ada::parse<ada::url_aggregator>(text);
  if (!parsed) {
    return std::nullopt;
  }
  return std::move(*parsed);
}

std::string_view scheme_of(const ada::url_aggregator& url) noexcept {
  std::string_view protocol = url.get_protocol();
  if (!protocol.empty() && protocol.back() == ':') {
    protocol.remove_suffix(1);
  }
  return protocol;
}

std::string_view host_of(const ada::url_aggregator& url) noexcept {
  // The getter gives the empty view for a URL without a host.
  return url.get_hostname();
}

std::optional<std::string_view> query_of(const ada::url_aggregator& url) noexcept {
  if (!url.has_search()) {
    return std::nullopt;
  }
  // The search getter gives "?query", or "" for an empty query, which is still present.
  std::string_view search = url.get_search();
  if (!search.empty()) {
    search.remove_prefix(1);
  }
  return search;
}

}  // namespace orvane::policy
