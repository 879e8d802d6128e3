#include "window_url.h"

#include <string>

#include "shell/builtin_page.h"

namespace shell {

Result<Url> resolve_window_url(std::string_view text) {
  if (auto absolute = parse_url(text)) return std::move(*absolute);
  if (auto page = builtin_page_url(text)) return std::move(*page);
  return Error{"not a URL or a built-in path: " + std::string(text)};
}

}  // namespace shell
