/*
 * Turns text into URLs and decides by their scheme or host. offline_page_target ends in
 * resolve_window_url, so a hook's answer follows the same rule as a window's URL option: an
 * absolute URL first, a built-in path otherwise.
 */
#include "web_urls.h"

#include "shell/fixed_names.h"

namespace shell {

Result<Url> resolve_window_url(std::string_view text) {
  if (auto absolute = parse_url(text)) return std::move(*absolute);
  std::string_view path = text;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // With the leading slashes gone, "//a/b" becomes the path /a/b on localhost and cannot name
  // another host.
  std::string builtin = std::string(builtin_scheme) + "://localhost/" + std::string(path);
  if (auto url = parse_url(builtin)) return std::move(*url);
  return Error{"not a URL or a built-in path: " + std::string(text)};
}

std::string origin_of(const Url& url) {
  std::string_view host = url.get_host();  // with the port, if any
  if (host.empty()) return "null";
  return std::string(scheme_of(url)) + "://" + std::string(host);
}

std::optional<std::string> external_open_target(std::string_view uri) {
  auto url = parse_url(uri);
  if (!url || !is_external_handler_scheme(scheme_of(*url))) return std::nullopt;
  return std::string(url->get_href());
}

std::optional<Url> offline_page_target(const OfflinePageHook& hook, std::string_view failed_url) {
  if (!hook) return std::nullopt;
  // A case-sensitive test on the raw text: it expects the scheme in lower case, as a serialized
  // URL has it.
  if (!failed_url.starts_with("https:") && !failed_url.starts_with("http:")) return std::nullopt;
  std::optional<std::string> page = hook(std::string(failed_url));
  if (!page) return std::nullopt;
  Result<Url> target = resolve_window_url(*page);
  if (!target) return std::nullopt;
  return std::move(target).value();
}

}  // namespace shell
