#include "host/offline_page.h"

#include "host/first_url.h"

namespace orvane::host {

std::string offline_page_for(std::string_view failed_url) {
  // Everything but the unreserved characters is escaped, so the page's URLSearchParams gives
  // back the URL byte for byte ("+" would otherwise read as a space, "&" end the value).
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = std::string(kStartPage) + "#retry=";
  for (unsigned char c : failed_url) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace orvane::host
