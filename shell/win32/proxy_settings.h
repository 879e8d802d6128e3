// The user's proxy servers as Windows' Internet settings name them, so a proxy's sign-in request
// can be told from a page's: WebView2 names the proxy server as the request's URI, and says no
// more.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell::win32 {

// The host names of a proxy setting ("proxy:8080", "http=a:80;https=b:443", "http://a:80 b:81"),
// lower case, without ports, schemes or duplicates. Pure.
std::vector<std::string> proxy_hosts(std::string_view setting);

// Whether `host` is one of the proxies the current user's settings name (manual settings only:
// a proxy chosen by an auto-configuration script is not known here).
bool is_configured_proxy(std::string_view host);

}  // namespace shell::win32
