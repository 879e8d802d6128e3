// What kind of failure a main-frame navigation of the web view ended with.
#pragma once

#include <WebView2.h>

namespace shell::win32 {

// True when the navigation failed for want of a network: the name did not resolve, the server
// could not be reached, the connection was refused, aborted, reset or timed out, the network
// went away. False for cancellations (our refusals complete so), certificate, authentication and
// redirect failures, and UNKNOWN, which is what a page the server answered with an HTTP error
// status reports: that page is the web application's own.
bool is_network_failure(COREWEBVIEW2_WEB_ERROR_STATUS status);

}  // namespace shell::win32
