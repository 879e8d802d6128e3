/*
 * Publishes one asset: the start page's Brotli bytes, as HTML under /index.html.
 */
#include "config/builtin_assets.h"

#include "config/embedded.h"

namespace orvane::config {

std::vector<shell::BuiltinAsset> builtin_content() {
  return {shell::BuiltinAsset{"/index.html", "text/html", embedded::start_page_brotli()}};
}

}  // namespace orvane::config
