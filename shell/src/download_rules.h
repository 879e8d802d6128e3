// When a download may start. Pure. (Its file names: download_names.h.)
#pragma once

#include <string_view>

#include "download_names.h"

namespace shell {

struct DownloadRequest {
  bool main_frame = false;        // the response is the main frame's own document
  bool page_allowed = false;      // the frame's URL passed the navigation hook
  bool fresh_user_input = false;  // the user acted on the page just before, and that act is unspent
};

// Only the brand page's own frame, right after the user acted, may start one.
bool download_may_start(const DownloadRequest& request);

// A download that the page started without a response to decide on (a link with the download
// attribute, a blob: export): whether it comes from the page's own origin. The engine honours
// the attribute only for the linking document's origin, so this stands for "the page's own
// frame"; an http(s) or blob: URL of the page's origin is, anything else (data:, another
// origin's) is not.
bool same_origin_as_page(std::string_view download_uri, std::string_view page_uri);

}  // namespace shell
