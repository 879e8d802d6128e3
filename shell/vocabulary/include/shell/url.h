// The one URL type of the program: ada's WHATWG URL, parsed the same way everywhere, and the few
// parts the decisions read, as views into the parsed URL without allocating.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "ada.h"

namespace shell {

using Url = ada::url_aggregator;

// An absolute URL, or nothing when the text does not parse as one.
inline std::optional<Url> parse_url(std::string_view text) {
  auto parsed = ada::parse<Url>(text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

// The scheme in lower case, without the ":" the parser's protocol getter adds.
inline std::string_view scheme_of(const Url& url) noexcept {
  std::string_view protocol = url.get_protocol();
  if (!protocol.empty() && protocol.back() == ':') protocol.remove_suffix(1);
  return protocol;
}

// The host as text; the empty text when the URL has no host.
inline std::string_view host_of(const Url& url) noexcept { return url.get_hostname(); }

// The query as stored (without "?"); present and empty for a lone "?", nothing when absent.
inline std::optional<std::string_view> query_of(const Url& url) noexcept {
  if (!url.has_search()) return std::nullopt;
  // The search getter gives "?query", or "" for an empty query, which is still present.
  std::string_view search = url.get_search();
  if (!search.empty()) search.remove_prefix(1);
  return search;
}

}  // namespace shell
