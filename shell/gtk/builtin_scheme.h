// Serves the built-in content under the `app` scheme and answers the asset scheme (which serves
// nothing in this program) with not-found.
#pragma once

#include <webkit2/webkit2.h>

namespace shell {
class BackendHost;
}

namespace shell::gtk {

void register_builtin_schemes(WebKitWebContext* context, BackendHost* host);

}  // namespace shell::gtk
