#include "host/offline_page.h"

#include "host/first_url.h"

namespace orvane::host {

std::string offline_page_for(std::string_view failed_url) {
  // Everything but the unreserved characters is escaped, so the page's URLSearchParams gives
  // back the URL byte for byte ("+" would otherwise read as a space, "&" end the value).
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = std::string(start_page) + "#retry=";
  for (unsigned char c : failed_url) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

}  // namespace orvane::host
