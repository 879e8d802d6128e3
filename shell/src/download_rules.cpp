/*
 * Holds the two checks behind a download's start: one combines facts the caller has gathered, the
 * other compares the origins of two URLs.
 */
#include "download_rules.h"

#include "page_origin.h"
#include "shell/url.h"

namespace shell {

bool download_may_start(const DownloadRequest& request) {
  return request.main_frame && request.page_allowed && request.fresh_user_input;
}

bool same_origin_as_page(std::string_view download_uri, std::string_view page_uri) {
  auto download = parse_url(download_uri);
  auto page = parse_url(page_uri);
  if (!download || !page) return false;
  std::string_view page_scheme = page->get_protocol();
  // A page of any other scheme is refused before origins are compared, even against its own URL.
  if (page_scheme != "https:" && page_scheme != "http:") return false;
  if (download->get_protocol() == "blob:") {
    // blob:<origin>/<uuid>: the origin of the document that made it.
    download = parse_url(download->get_pathname());
    if (!download) return false;
  }
  // Checked after a blob: URL has been unwrapped, so the URL inside it must be http or https too.
  std::string_view scheme = download->get_protocol();
  if (scheme != "https:" && scheme != "http:") return false;
  return origin_of(*download) == origin_of(*page);
}

}  // namespace shell
