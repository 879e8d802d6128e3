#include "load_failure.h"

#include <gio/gio.h>

namespace shell {
namespace {

// WebKitGTK's own network error domain and the codes of it that are not the network's doing
// (values from its WebKitNetworkError enumeration).
constexpr std::string_view webkit_network_domain = "WebKitNetworkError";
constexpr int webkit_unknown_protocol = 301;
constexpr int webkit_cancelled = 302;
constexpr int webkit_file_does_not_exist = 303;

}  // namespace

bool is_network_failure(std::string_view error_domain, int code) {
  if (error_domain == g_quark_to_string(G_RESOLVER_ERROR)) return true;
  if (error_domain == g_quark_to_string(G_TLS_ERROR)) return true;
  if (error_domain == g_quark_to_string(G_IO_ERROR)) {
    return code != G_IO_ERROR_CANCELLED && code != G_IO_ERROR_NOT_FOUND &&
           code != G_IO_ERROR_NOT_SUPPORTED && code != G_IO_ERROR_PERMISSION_DENIED;
  }
  if (error_domain == webkit_network_domain) {
    return code != webkit_unknown_protocol && code != webkit_cancelled &&
           code != webkit_file_does_not_exist;
  }
  return false;
}

}  // namespace shell
