/*
 * Parses the text, tests the scheme of the parsed result and returns the parser's serialization,
 * so the caller launches the form that was checked, not the raw input.
 */
#include "opener/external_url.h"

#include "shell/fixed_names.h"
#include "shell/url.h"

namespace shell::opener {

Result<std::string> external_url(std::string_view text) {
  auto url = parse_url(text);
  if (!url) return Error{"not an absolute URL"};
  const std::string_view protocol = scheme_of(*url);
  if (!is_external_handler_scheme(protocol)) {
    return Error{"only http, https, mailto and tel URLs are opened, not " + std::string(protocol)};
  }
  return std::string(url->get_href());
}

}  // namespace shell::opener
