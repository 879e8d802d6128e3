#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app_state.h"
#include "commands/core_modules.h"
#include "permission_catalogue.h"
#include "termination_signals.h"

namespace shell {

Shell::Shell() : state_(std::make_shared<AppState>()) {}

Shell::~Shell() = default;

void Shell::register_service(std::unique_ptr<Service> service) {
  state_->services.add(std::move(service));
}

void Shell::set_setup(SetupHook hook) { state_->setup = std::move(hook); }

Result<int> Shell::run_until_exit(AppConfig config, int argc, char** argv) {
  AppState& s = *state_;
  if (s.ran) return Error{"the shell has already run", ErrorKind::start};
  s.ran = true;
  s.config = std::move(config);
  s.arguments.assign(argv, argv + argc);

  // Every command is declared once, by the module that handles it; the catalogue of permissions
  // is generated from them unless the record brings its own.
  std::vector<CommandModule> modules = core_command_modules(state_);
  for (CommandModule& m : modules_of(s.services.commands())) modules.push_back(std::move(m));
  const std::vector<Permission> catalogue = s.config.permission_catalogue.empty()
                                                ? permission_catalogue(modules)
                                                : s.config.permission_catalogue;
  Result<AccessTable> access = resolve_access(s.config.capabilities, catalogue);
  if (!access) return Error{access.error().message, ErrorKind::start};
  s.access = std::move(access).value();
  for (CommandModule& m : modules) {
    for (Command& c : m.commands) s.commands.add(std::move(c));
  }

  AppHandle app = s.handle();
  // Services start before the display opens: a second launch hands over and ends inside
  // start(), and needs no display for that.
  if (Result<void> started = s.services.start_all(app); !started) {
    return Error{started.error().message, ErrorKind::start};
  }
  Result<std::unique_ptr<Backend>> backend = make_backend();
  if (!backend) return Error{backend.error().message, ErrorKind::start};
  s.backend = std::move(backend).value();
  if (Result<void> opened = s.backend->open_display(s, argc, argv); !opened) {
    return Error{opened.error().message, ErrorKind::start};
  }
  s.display_open = true;
  // Until the exit steps have run.
  TerminationSignals signals(s);

  s.backend->post([&s, app]() mutable {
    Result<void> done = s.setup ? s.setup(app) : ok();
    if (!done) {
      s.setup_error = done.error();
      s.backend->quit();
    }
  });
  s.backend->run();
  if (s.setup_error) return Error{s.setup_error->message, ErrorKind::setup};

  s.run_exit_steps();
  for (const auto& w : s.windows()) (void)w->close();
  return s.exit_code;
}

Error Shell::run(AppConfig config, int argc, char** argv) {
  Result<int> outcome = run_until_exit(std::move(config), argc, argv);
  if (!outcome) return outcome.error();
  std::fflush(nullptr);
  std::exit(outcome.value());
}

}  // namespace shell
