// The window's navigation policy handed to the engine as a content rule list, so a refused
// top-frame navigation is stopped before its host is looked up, connected to or sent anything;
// and the engine's own look-ups and connections ahead of a navigation turned off.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace shell::gtk {

// Compiles `rules` (a WebKit content rule list) in `store` and calls `done` on the main loop
// with the filter, or with nullptr when the engine refused the list (one line on standard
// error says why).
void compile_main_frame_rules(WebKitUserContentFilterStore* store, const std::string& rules,
                              std::function<void(WebKitUserContentFilter*)> done);

// DNS prefetch and preconnect (link hints, early hints) happen before any navigation is
// decided, for any host a page names: off in every view.
void turn_off_speculative_connections(WebKitSettings* settings);

}  // namespace shell::gtk
