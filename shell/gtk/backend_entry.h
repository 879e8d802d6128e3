// The GTK/WebKitGTK backend as a factory: linked in by in-process tests, exported by the module.
#pragma once

#include <memory>

#include "../src/backend.h"

namespace shell::gtk {

std::unique_ptr<Backend> make_gtk_backend();

}  // namespace shell::gtk
