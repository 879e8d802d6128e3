/*
 * Parses the text first, so the scheme check and the returned text both come from the parsed URL.
 */
#include "external_open_target.h"

#include "shell/fixed_names.h"
#include "shell/url.h"

namespace shell {

std::optional<std::string> external_open_target(std::string_view uri) {
  auto url = parse_url(uri);
  if (!url || !is_external_handler_scheme(scheme_of(*url))) return std::nullopt;
  return std::string(url->get_href());
}

}  // namespace shell
