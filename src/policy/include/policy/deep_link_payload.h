// The payload of the "deep-link://new-url" notification: a JSON array of absolute URLs.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <ada.h>

namespace orvane::policy {

// The URLs of `payload`, in order, or nothing when the payload is not exactly one JSON array
// of strings that each parse as an absolute URL, surrounded only by JSON white space (blank,
// tab, LF, CR). One bad element drops the whole payload. No byte-order mark, no comments.
std::optional<std::vector<ada::url_aggregator>> decode_deep_link_payload(std::string_view payload);

// A JSON array of `urls`, which decode_deep_link_payload reads back. Invalid UTF-8 in a text is
// replaced by U+FFFD rather than refused, so encoding never fails.
std::string encode_deep_link_payload(std::span<const std::string> urls);

}  // namespace orvane::policy
