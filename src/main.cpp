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
#include "program_arguments.h"
#include "shell/app.h"
#include "single_instance/single_instance_service.h"
#include "window_state/window_state_service.h"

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
  const shell::ProgramArguments arguments(argc, argv);
  argc = arguments.argc();
  argv = arguments.argv();
  // Answered before anything starts: no window, no single-instance claim, no hand-over.
  if (const auto request = orvane::host::info_request(argc, argv);
      request != orvane::host::InfoRequest::none) {
    namespace id = orvane::config;
    const orvane::host::ProgramIdentity who{id::kPackageName, id::kProductName, id::kVersion,
                                            id::kDeepLinkScheme};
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
  shell.register_service(std::make_unique<shell::deep_link::DeepLinkService>());
  shell.register_service(std::make_unique<shell::window_state::WindowStateService>());
  shell.register_service(std::make_unique<shell::opener::OpenerService>());
  shell.set_setup(&orvane::host::setup);

  std::optional<shell::Result<shell::AppConfig>> built;
  auto thread_error = shell::run_on_thread_with_stack(
      shell::kConfigThreadStackBytes, "config-builder",
      [&built] { built.emplace(orvane::config::build_app_config()); });
  if (thread_error) die("unable to create thread with 8MiB stack: " + *thread_error);
  if (!built->ok())
    die("the application configuration could not be built: " + built->error().message);

  const shell::Error error = shell.run(std::move(*built).value(), argc, argv);
  if (error.kind == shell::ErrorKind::setup) die("Failed to setup app: " + error.message);
  die("desktop aplikacija nije mogla da se pokrene: " + error.message);
}
