// Which page script dialogs the window shows, for an engine that names the asking frame's URI
// (WebView2's ScriptDialogOpening). Pure.
#pragma once

#include <functional>
#include <string_view>

#include "shell/url.h"

namespace shell {

// Shown only when the asking frame (its URI as the engine names it) has the origin of the
// committed page, and that page is the application's own (`own_origin`). A frame whose URI
// names no origin (about:srcdoc, about:blank, data:, blob:) is not shown: what it inherits from
// its parent is not in its URI.
bool script_dialog_may_show(std::string_view asking_uri, std::string_view committed_uri,
                            const std::function<bool(const Url&)>& own_origin);

}  // namespace shell
