#include "deep_link/command_line.h"

#include <algorithm>
#include <string_view>

#include "shell/url.h"

namespace shell::deep_link {

std::optional<Url> deep_link_from_arguments(const std::vector<std::string>& arguments,
                                            std::span<const std::string> schemes) {
  if (arguments.size() != 2) return std::nullopt;
  auto url = parse_url(arguments[1]);
  if (!url) return std::nullopt;
  const std::string_view protocol = scheme_of(*url);
  if (std::find(schemes.begin(), schemes.end(), protocol) == schemes.end()) return std::nullopt;
  return url;
}

}  // namespace shell::deep_link
