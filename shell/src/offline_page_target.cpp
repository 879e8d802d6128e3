/*
 * Asks the hook for a replacement page and turns each failure on the way into nullopt.
 */
#include "offline_page_target.h"

#include <string>

#include "window_url.h"

namespace shell {

std::optional<Url> offline_page_target(const OfflinePageHook& hook, std::string_view failed_url) {
  if (!hook) return std::nullopt;
  // The colon keeps out longer schemes that merely begin with http.
  if (!failed_url.starts_with("https:") && !failed_url.starts_with("http:")) return std::nullopt;
  std::optional<std::string> page = hook(std::string(failed_url));
  if (!page) return std::nullopt;
  Result<Url> target = resolve_window_url(*page);
  if (!target) return std::nullopt;
  return std::move(target).value();
}

}  // namespace shell
