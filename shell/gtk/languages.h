// The user's languages, from the locale environment, given to the web engine.
#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

// Left alone the engine takes GLib's language names, which under a C locale are "C": not a
// language tag, and pages that hand navigator.language to Intl then throw.
void give_engine_the_users_languages(WebKitWebContext* context);

}  // namespace shell::gtk
