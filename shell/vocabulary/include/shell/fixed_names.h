// The names under which the shell serves its own content. They are part of the shell's contract
// with pages and with the navigation policy, so they are constants, not settings.
#pragma once

#include <string_view>

namespace shell {

// Built-in content: Linux serves it at app://localhost/<path>.
inline constexpr std::string_view kBuiltinScheme = "app";
// Assets the shell serves to pages.
inline constexpr std::string_view kAssetScheme = "app-asset";
// Windows serves built-in content at http://app.localhost/<path>.
inline constexpr std::string_view kBuiltinHost = "app.localhost";

}  // namespace shell

namespace shell {

// Schemes whose URLs the user's default handler opens (browser, mail, telephony): the only
// ones the shell ever hands outside the program.
constexpr bool is_external_handler_scheme(std::string_view scheme) noexcept {
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

}  // namespace shell
