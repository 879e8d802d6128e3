/*
 * Checks which load errors, given as a GLib error domain name and a code, count as failures of the
 * network. The function sees just this pair, so the descriptions in the table serve the failure
 * messages alone.
 */
#include "load_failure.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(LoadFailure, OnlyTheNetworksOwnFailuresCount) {
  struct Case {
    const char* what;
    const char* domain;
    int code;
    bool network;
  };
  // The cases hold bare pointers into these strings, so the strings must be declared before the
  // table and outlive it.
  const std::string resolver = g_quark_to_string(G_RESOLVER_ERROR);
  const std::string io = g_quark_to_string(G_IO_ERROR);
  const std::string tls = g_quark_to_string(G_TLS_ERROR);
  // The domain alone does not settle it. Within WebKitNetworkError, 300 and 399 count but 301 to
  // 303 do not, and among the GIO errors a timeout counts while a cancellation or a missing file
  // does not.
  const Case cases[] = {
      {"name does not resolve", resolver.c_str(), G_RESOLVER_ERROR_NOT_FOUND, true},
      {"resolver temporarily failing", resolver.c_str(), G_RESOLVER_ERROR_TEMPORARY_FAILURE, true},
      {"connection refused", io.c_str(), G_IO_ERROR_CONNECTION_REFUSED, true},
      {"connection reset", io.c_str(), G_IO_ERROR_CONNECTION_CLOSED, true},
      {"timed out", io.c_str(), G_IO_ERROR_TIMED_OUT, true},
      {"network unreachable", io.c_str(), G_IO_ERROR_NETWORK_UNREACHABLE, true},
      {"TLS handshake", tls.c_str(), G_TLS_ERROR_BAD_CERTIFICATE, true},
      {"engine transport error", "WebKitNetworkError", 300, true},
      {"engine generic failure", "WebKitNetworkError", 399, true},
      {"cancelled by the engine", "WebKitNetworkError", 302, false},
      {"unknown protocol", "WebKitNetworkError", 301, false},
      {"file does not exist", "WebKitNetworkError", 303, false},
      {"cancelled", io.c_str(), G_IO_ERROR_CANCELLED, false},
      {"built-in page not found", io.c_str(), G_IO_ERROR_NOT_FOUND, false},
      {"policy refusal", "WebKitPolicyError", 102, false},
      {"plugin error", "WebKitPluginError", 204, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_network_failure(c.domain, c.code), c.network) << c.what;
  }
}

}  // namespace
}  // namespace shell
