// The notification the deep-link service raises for newly opened links.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace shell::deep_link {

inline constexpr std::string_view new_url_event = "deep-link://new-url";

// A JSON array of the links, in order. Invalid UTF-8 is replaced by U+FFFD, so this never fails.
std::string new_url_payload(std::span<const std::string> links);

}  // namespace shell::deep_link
