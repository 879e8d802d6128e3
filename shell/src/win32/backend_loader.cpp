// Windows form: one backend is linked into the program (its entry, by the name a module would
// export); the loader DLL it needs is loaded on demand, so a second launch that hands over never
// loads it.
#include "../backend.h"

extern "C" shell::Backend* orvane_shell_create_backend();

namespace shell {
namespace {

BackendFactory g_factory = nullptr;

}  // namespace

void set_backend_factory(BackendFactory factory) { g_factory = factory; }

Result<std::unique_ptr<Backend>> make_backend() {
  if (g_factory != nullptr) return g_factory();
  return std::unique_ptr<Backend>(orvane_shell_create_backend());
}

}  // namespace shell
