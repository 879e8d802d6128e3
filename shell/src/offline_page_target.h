// Where a window goes instead of the engine's error page when a load failed for want of a network.
#pragma once

#include <optional>
#include <string_view>

#include "shell/url.h"
#include "shell/window.h"

namespace shell {

// For the main-frame load of `failed_url`: the page the window's offline hook names, for an
// http(s) URL; nothing when there is no hook, it names none, or what it names is not a URL.
std::optional<Url> offline_page_target(const OfflinePageHook& hook, std::string_view failed_url);

}  // namespace shell
