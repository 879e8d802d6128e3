// What a page's request to open a URL in a new window may hand to the user's default handler.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The text to open with the default handler for a request to open `uri` in a new window: its
// serialization when it is an http, https, mailto or tel URL; nothing otherwise.
std::optional<std::string> external_open_target(std::string_view uri);

}  // namespace shell
