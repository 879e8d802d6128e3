#include "window_url.h"

#include <string>

#include "shell/fixed_names.h"

namespace shell {

Result<Url> resolve_window_url(std::string_view text) {
  if (auto absolute = parse_url(text)) return std::move(*absolute);
  std::string_view path = text;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string builtin = std::string(kBuiltinScheme) + "://localhost/" + std::string(path);
  if (auto url = parse_url(builtin)) return std::move(*url);
  return Error{"not a URL or a built-in path: " + std::string(text)};
}

}  // namespace shell
