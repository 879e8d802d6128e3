#include "backend_entry.h"

#include "gtk_backend.h"

namespace shell::gtk {

std::unique_ptr<Backend> make_gtk_backend() { return std::make_unique<GtkBackend>(); }

}  // namespace shell::gtk

// The module's one entry point; the shell finds it by name after dlopen.
extern "C" __attribute__((visibility("default"))) shell::Backend* orvane_shell_create_backend() {
  return shell::gtk::make_gtk_backend().release();
}
