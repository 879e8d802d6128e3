#include "authentication_rules.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "shell/url.h"

namespace shell {

bool challenge_may_ask(std::string_view page_uri, std::string_view challenge_host, bool for_proxy) {
  if (for_proxy) return true;  // the user's own network asks, not a page
  auto page = parse_url(page_uri);
  if (!page || challenge_host.empty()) return false;
  std::string_view scheme = page->get_protocol();
  if (scheme != "https:" && scheme != "http:") return false;  // built-in pages have no realm
  const std::string_view host = page->get_hostname();
  return host.size() == challenge_host.size() &&
         std::equal(host.begin(), host.end(), challenge_host.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace shell
