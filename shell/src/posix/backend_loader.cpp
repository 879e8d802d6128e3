#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "../backend.h"

namespace shell {
namespace {

BackendFactory g_factory = nullptr;

// The module is beside the executable in a build tree, or in the install's private folder
// (ORVANE_MODULE_DIR_FROM_BIN, e.g. ../lib/x86_64-linux-gnu/orvane-trader), and found from the
// executable's own path, never from the environment.
constexpr char kModuleFile[] = "orvane-shell-gtk.so";

std::filesystem::path executable_dir() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

void set_backend_factory(BackendFactory factory) { g_factory = factory; }

Result<std::unique_ptr<Backend>> make_backend() {
  if (g_factory != nullptr) return g_factory();
  const std::filesystem::path dir = executable_dir();
  if (dir.empty()) return Error{"cannot find the program's own folder"};
  std::string last_error;
  for (const auto& candidate :
       {dir / kModuleFile, dir / ORVANE_MODULE_DIR_FROM_BIN / kModuleFile}) {
    std::error_code missing;
    if (!std::filesystem::exists(candidate, missing)) continue;
    // Never closed: the backend's code must outlive every object it made.
    void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* reason = ::dlerror();
      last_error = reason != nullptr ? reason : candidate.string();
      continue;
    }
    auto* create = reinterpret_cast<Backend* (*)()>(::dlsym(module, kBackendModuleEntry));
    if (create == nullptr) return Error{candidate.string() + " is not a shell backend"};
    return std::unique_ptr<Backend>(create());
  }
  if (!last_error.empty()) return Error{"cannot load the window backend: " + last_error};
  return Error{std::string("cannot find the window backend ") + kModuleFile + " beside " +
               dir.string()};
}

}  // namespace shell
