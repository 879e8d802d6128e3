// Authentication challenges of a web view: another host's is cancelled without a dialog; the
// page's own host's gets the engine's sign-in dialog.
#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

void refuse_foreign_challenges(WebKitWebView* view);

}  // namespace shell::gtk
