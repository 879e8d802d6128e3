// Small URL decisions of the shell: where a window's URL option points, a page's origin, and
// what a new-window request may hand to the user's default handler.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/result.h"
#include "shell/url.h"
#include "shell/window.h"

namespace shell {

// An absolute URL as given, else a path of the built-in content: "index.html" and
// "/index.html" → app://localhost/index.html.
Result<Url> resolve_window_url(std::string_view text);

// "scheme://host[:port]" for URLs with a host (app://localhost, https://example.com:8443),
// "null" for the rest (data:, about:, file:///...).
std::string origin_of(const Url& url);

// The text to open with the default handler for a request to open `uri` in a new window: its
// serialization when it is an http, https, mailto or tel URL; nothing otherwise.
std::optional<std::string> external_open_target(std::string_view uri);

// Where a window goes instead of the engine's error page when the main-frame load of
// `failed_url` failed for want of a network: the page the window's offline hook names, for an
// http(s) URL; nothing when there is no hook, it names none, or what it names is not a URL.
std::optional<Url> offline_page_target(const OfflinePageHook& hook, std::string_view failed_url);

}  // namespace shell
