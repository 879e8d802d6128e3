// The page shown in place of a page of the web application that could not be loaded for want
// of a network: the start page's offline notice, whose "Try again" retries that same URL.
#pragma once

#include <string>
#include <string_view>

namespace orvane::host {

// The start page with the failed URL in its fragment, percent-encoded: "index.html#retry=...".
std::string offline_page_for(std::string_view failed_url);

}  // namespace orvane::host
