// Where a window's URL option points: an absolute URL, or a page of the built-in content.
#pragma once

#include <string_view>

#include "shell/result.h"
#include "shell/url.h"

namespace shell {

// An absolute URL as given, else a path of the built-in content: "index.html" and
// "/index.html" → app://localhost/index.html.
Result<Url> resolve_window_url(std::string_view text);

}  // namespace shell
