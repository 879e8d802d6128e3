// The notification the deep-link service raises for newly opened links, "deep-link://new-url",
// whose payload pages read: a JSON array of absolute URLs. Its one encoder and one decoder.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/url.h"

namespace shell::deep_link {

inline constexpr std::string_view kNewUrlEvent = "deep-link://new-url";

// A JSON array of the links, in order. Invalid UTF-8 is replaced by U+FFFD, so this never fails.
std::string new_url_payload(std::span<const std::string> links);

// The URLs of `payload`, in order, or nothing when the payload is not exactly one JSON array
// of strings that each parse as an absolute URL, surrounded only by JSON white space (blank,
// tab, LF, CR). One bad element drops the whole payload. No byte-order mark, no comments.
std::optional<std::vector<Url>> decode_new_url_payload(std::string_view payload);

}  // namespace shell::deep_link
