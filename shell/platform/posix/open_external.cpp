#include "open_external.h"

#include <gio/gio.h>

#include <string>

#include "shell/fixed_names.h"
#include "shell/url.h"

namespace shell {

Result<void> open_with_default_handler(std::string_view uri) {
  auto url = parse_url(uri);
  if (!url) return Error{"not a URL: " + std::string(uri)};
  const std::string_view scheme = scheme_of(*url);
  if (!is_external_handler_scheme(scheme)) {
    return Error{"not opened outside the program: " + std::string(scheme) + " URL"};
  }
  // GIO asks the desktop for the scheme's default application and starts it directly, with the
  // URI as one argument: no command shell sees it.
  // A page can ask for launches in a loop; past the budget they are dropped.
  if (!launch_permitted()) return Error{"not opened: too many launches without a user action"};
  const std::string href(url->get_href());
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(href.c_str(), nullptr, &error)) {
    std::string message = error != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return Error{"cannot open " + href + ": " + message};
  }
  return ok();
}

}  // namespace shell
