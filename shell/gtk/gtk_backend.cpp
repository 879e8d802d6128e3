#include "gtk_backend.h"

#include <gtk/gtk.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../src/backend_host.h"
#include "../src/main_context.h"
#include "accessibility_bus.h"
#include "builtin_scheme.h"
#include "colour_scheme.h"
#include "desktop_identity.h"
#include "gtk_window.h"
#include "languages.h"
#include "user_dirs.h"

namespace shell::gtk {
namespace {

// The web-process extension lives in "web-process" beside this backend's own file (the build
// folder, or lib/orvane-trader/ when installed); never found through the environment.
void load_web_process_extension(WebKitWebContext* context) {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&load_web_process_extension), &info) == 0 ||
      info.dli_fname == nullptr) {
    return;
  }
  std::error_code error;
  const auto dir = std::filesystem::path(info.dli_fname).parent_path() / "web-process";
  if (!std::filesystem::is_directory(dir, error)) {
    std::fprintf(stderr, "no web-process extension in %s: frames' dialogs are not checked\n",
                 dir.c_str());
    return;
  }
  webkit_web_context_set_web_extensions_directory(context, dir.c_str());
}

}  // namespace

GtkBackend::GtkBackend() : loop_(g_main_loop_new(nullptr, FALSE)) {}

GtkBackend::~GtkBackend() {
  if (filter_store_ != nullptr) g_object_unref(filter_store_);
  if (context_ != nullptr) g_object_unref(context_);
  g_main_loop_unref(loop_);
}

Result<void> GtkBackend::open_display(BackendHost& host, int& argc, char**& argv) {
  // Before GTK starts its threads and before the engine reads its environment.
  render_path_ = detect_render_path();
  prepare_engine(render_path_);
  name_program(host.app_config().identifier);
  // The toolkit sees no command line: its options (--gtk-module, --display, ...) would load code
  // or pick a display for whoever wrote the deep link. The only argument is the link itself.
  char* program = argv != nullptr && argc > 0 ? argv[0] : nullptr;
  char* toolkit_argv[] = {program, nullptr};
  int toolkit_argc = program != nullptr ? 1 : 0;
  char** toolkit_args = toolkit_argv;
  if (!gtk_init_check(&toolkit_argc, &toolkit_args)) {
    const char* display = std::getenv("DISPLAY");
    return Error{std::string("cannot open the display") +
                 (display != nullptr && *display != '\0' ? std::string(" ") + display : "")};
  }
  name_program_class(host.app_config().identifier);
  ask_for_accessibility_bus_early();
  follow_desktop_colour_scheme();
  host_ = &host;
  // Site data and caches live under the application's identifier, like its other files.
  const std::string& id =
      host.app_config().identifier.empty() ? std::string("shell") : host.app_config().identifier;
  const std::string data = user_data_dir() + "/" + id;
  const std::string cache = user_cache_dir() + "/" + id;
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  filter_store_ = webkit_user_content_filter_store_new((cache + "/content-rules").c_str());
  load_web_process_extension(context_);
  register_builtin_schemes(context_, &host);
  give_engine_the_users_languages(context_);
  return ok();
}

Result<std::shared_ptr<WindowImpl>> GtkBackend::create_window(BackendHost& host,
                                                              const WindowOptions& options) {
  if (context_ == nullptr) return Error{"the display is not open"};
  return GtkWebWindow::create(host, *this, options);
}

void GtkBackend::run() {
  if (quit_requested_) return;
  g_main_loop_run(loop_);
}

void GtkBackend::quit() {
  quit_requested_ = true;
  g_main_loop_quit(loop_);
}

void GtkBackend::invoke(std::function<void()> fn) { invoke_on_default_context(std::move(fn)); }

void GtkBackend::post(std::function<void()> fn) { post_to_default_context(std::move(fn)); }

bool GtkBackend::on_main_thread() const {
  return host_ != nullptr ? host_->on_main_thread() : g_main_context_is_owner(nullptr) != FALSE;
}

}  // namespace shell::gtk
