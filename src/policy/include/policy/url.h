// How the policy reads URLs: one parser (ada, WHATWG rules) and the few parts the decisions use,
// read as views into the parsed URL without allocating.
#pragma once

#include <optional>
#include <string_view>

#include <ada.h>

namespace orvane::policy {

// Parses `text` as an absolute URL; nothing if the parser refuses it.
std::optional<ada::url_aggregator> parse_absolute_url(std::string_view text);

// The scheme in lower case, without the ":" the parser's protocol getter adds.
std::string_view scheme_of(const ada::url_aggregator& url) noexcept;

// The host as text; the empty text when the URL has no host.
std::string_view host_of(const ada::url_aggregator& url) noexcept;

// The query as stored (without "?"); present and empty for a lone "?", nothing when absent.
std::optional<std::string_view> query_of(const ada::url_aggregator& url) noexcept;

}  // namespace orvane::policy
