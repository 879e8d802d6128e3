#include "load_failure.h"

#include <gio/gio.h>

namespace shell {
namespace {

// WebKitGTK's own network error domain and the codes of it that are not the network's doing
// (values from its WebKitNetworkError enumeration).
constexpr std::string_view kWebkitNetworkDomain = "WebKitNetworkError";
constexpr int kWebkitUnknownProtocol = 301;
constexpr int kWebkitCancelled = 302;
constexpr int kWebkitFileDoesNotExist = 303;

}  // namespace

bool is_network_failure(std::string_view error_domain, int code) {
  if (error_domain == g_quark_to_string(G_RESOLVER_ERROR)) return true;
  if (error_domain == g_quark_to_string(G_TLS_ERROR)) return true;
  if (error_domain == g_quark_to_string(G_IO_ERROR)) {
    return code != G_IO_ERROR_CANCELLED && code != G_IO_ERROR_NOT_FOUND &&
           code != G_IO_ERROR_NOT_SUPPORTED && code != G_IO_ERROR_PERMISSION_DENIED;
  }
  if (error_domain == kWebkitNetworkDomain) {
    return code != kWebkitUnknownProtocol && code != kWebkitCancelled &&
           code != kWebkitFileDoesNotExist;
  }
  return false;
}

}  // namespace shell
