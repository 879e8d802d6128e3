// Entry point: assembles the shell from its services and the setup hook, builds the
// configuration on its own big-stack thread and hands control to the event loop.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "big_stack_thread.h"
#include "config/build_app_config.h"
#include "config/identity.h"
#include "deep_link/deep_link_service.h"
#include "host/command_line.h"
#include "host/second_instance.h"
#include "host/setup.h"
#include "opener/opener_service.h"
#include "shell/app.h"
#include "single_instance/single_instance_service.h"
#include "window_state/window_state_service.h"
#ifdef _WIN32
#include "win32/process.h"
#endif

namespace {

// Fatal start-up errors end the process at once: no exit step runs, so no file is written.
[[noreturn]] void die(const std::string& message) {
  std::fputs(message.c_str(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The C runtime's argv is in the ANSI code page; the wide command line, as UTF-8, is whole.
  std::vector<std::string> utf8_args = shell::win32::process_arguments();
  std::vector<char*> utf8_argv;
  for (std::string& a : utf8_args) utf8_argv.push_back(a.data());
  utf8_argv.push_back(nullptr);
  argc = static_cast<int>(utf8_args.size());
  argv = utf8_argv.data();
#endif
  // Answered before anything starts: no window, no single-instance claim, no hand-over.
  if (const auto request = orvane::host::info_request(argc, argv);
      request != orvane::host::InfoRequest::none) {
    namespace id = orvane::config;
    const orvane::host::ProgramIdentity who{id::package_name, id::product_name, id::version,
                                            id::deep_link_scheme};
    const std::string text = request == orvane::host::InfoRequest::help
                                 ? orvane::host::help_text(who)
                                 : orvane::host::version_text(who);
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? EXIT_SUCCESS : EXIT_FAILURE;
  }

  shell::Shell shell;
  shell.register_service(std::make_unique<shell::single_instance::SingleInstanceService>(
      [](shell::AppHandle& app, std::vector<std::string> args, std::string cwd) {
        orvane::host::on_second_instance(app, args, cwd);
      }));
  shell.register_service(std::make_unique<shell::DeepLinkService>());
  shell.register_service(std::make_unique<shell::WindowStateService>());
  shell.register_service(std::make_unique<shell::OpenerService>());
  shell.set_setup(&orvane::host::setup);

  std::optional<shell::Result<shell::AppConfig>> built;
  auto thread_error = shell::run_on_thread_with_stack(
      shell::config_thread_stack_bytes, "config-builder",
      [&built] { built.emplace(orvane::config::build_app_config()); });
  if (thread_error) die("unable to create thread with 8MiB stack: " + *thread_error);
  if (!built->ok())
    die("the application configuration could not be built: " + built->error().message);

  shell::RunError error = shell.run(std::move(*built).value(), argc, argv);
  if (error.kind == shell::RunError::Kind::setup) die("Failed to setup app: " + error.message);
  die("desktop aplikacija nije mogla da se pokrene: " + error.message);
}
