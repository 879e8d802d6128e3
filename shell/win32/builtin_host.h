// Built-in content on Windows: served at http://app.localhost/<path> (an origin the engine treats
// as secure) from the same compressed table as the app:// scheme on Linux.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/url.h"

namespace shell::win32 {

// app://localhost/<path> as http://app.localhost/<path> (query and fragment kept); every other
// URL as it is.
Url to_builtin_host_url(const Url& url);

// The asset path that a request URL of the built-in host names ("/" names "/index.html"), or
// nullopt for URLs of any other origin.
std::optional<std::string> builtin_host_path(std::string_view uri);

}  // namespace shell::win32
