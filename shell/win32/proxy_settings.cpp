/*
 * Reads the current user's manual proxy string through WinHTTP, cuts it into bare host names and
 * looks the given host up among them without regard to ASCII case.
 */
#include "proxy_settings.h"

#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <cctype>

#include "win32/utf16.h"

namespace shell::win32 {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::vector<std::string> proxy_hosts(std::string_view setting) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < setting.size()) {
    const std::size_t end = setting.find_first_of("; \t", at);
    std::string_view entry = setting.substr(at, end == std::string_view::npos ? end : end - at);
    // Advanced before the entry is parsed, so each `continue` below moves on to the next entry
    // instead of looping on this one.
    at = end == std::string_view::npos ? setting.size() : end + 1;
    if (const std::size_t eq = entry.find('='); eq != std::string_view::npos) {
      entry.remove_prefix(eq + 1);  // "http=host:port"
    }
    if (const std::size_t scheme = entry.find("://"); scheme != std::string_view::npos) {
      entry.remove_prefix(scheme + 3);
    }
    std::string_view host;
    if (!entry.empty() && entry.front() == '[') {  // [::1]:8080
      const std::size_t close = entry.find(']');
      if (close == std::string_view::npos) continue;
      // The brackets stay, so an IPv6 host given to is_configured_proxy matches only with them.
      host = entry.substr(0, close + 1);
    } else {
      host = entry.substr(0, entry.find_first_of(":/"));
    }
    if (host.empty()) continue;
    std::string h = lower(host);
    if (std::find(out.begin(), out.end(), h) == out.end()) out.push_back(std::move(h));
  }
  return out;
}

bool is_configured_proxy(std::string_view host) {
  if (host.empty()) return false;
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  if (!::WinHttpGetIEProxyConfigForCurrentUser(&config)) return false;
  // Converted before the loop below frees the three strings, which WinHTTP leaves to the caller.
  const std::string setting = config.lpszProxy != nullptr ? to_utf8(config.lpszProxy) : "";
  for (LPWSTR s : {config.lpszProxy, config.lpszProxyBypass, config.lpszAutoConfigUrl}) {
    if (s != nullptr) ::GlobalFree(s);
  }
  const std::vector<std::string> hosts = proxy_hosts(setting);
  return std::find(hosts.begin(), hosts.end(), lower(host)) != hosts.end();
}

}  // namespace shell::win32
