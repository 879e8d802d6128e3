// The URLs of the built-in content's pages, beside the name of the scheme that serves them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/fixed_names.h"
#include "shell/url.h"

namespace shell {

// The page at `path` of the built-in content: "index.html" and "/index.html" →
// app://localhost/index.html (Windows serves it as http://app.localhost/index.html). nullopt
// when no URL can be made of the path.
inline std::optional<Url> builtin_page_url(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return parse_url(std::string(kBuiltinScheme) + "://localhost/" + std::string(path));
}

}  // namespace shell
