// What kind of failure a main-frame load ended with, from the error's domain and code.
#pragma once

#include <string_view>

namespace shell {

// True when the load failed for want of a network: the name did not resolve, the connection was
// refused, reset or timed out, the TLS handshake failed. False for cancellations, refusals of a
// policy, unknown schemes and missing files, which are not the network's doing. An HTTP error
// status is a page, not a failure, and never comes here.
bool is_network_failure(std::string_view error_domain, int code);

}  // namespace shell
