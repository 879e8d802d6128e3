// A page's origin, as the permission answers, the bridge and downloads name it.
#pragma once

#include <string>

#include "shell/url.h"

namespace shell {

// "scheme://host[:port]" for URLs with a host (app://localhost, https://example.com:8443),
// "null" for the rest (data:, about:, file:///...).
std::string origin_of(const Url& url);

}  // namespace shell
