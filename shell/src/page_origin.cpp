#include "page_origin.h"

#include <string_view>

namespace shell {

std::string origin_of(const Url& url) {
  std::string_view host = url.get_host();  // with the port, if any
  if (host.empty()) return "null";
  return std::string(scheme_of(url)) + "://" + std::string(host);
}

}  // namespace shell
