// The shell: an application handle that every callback may clone, and the Shell that assembles
// services and a setup hook and runs the event loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/app_config.h"
#include "shell/event.h"
#include "shell/result.h"
#include "shell/service.h"
#include "shell/window.h"

namespace shell {

class AppState;  // internal

// Copying the handle clones it: every copy refers to the same running application.
class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<AppState> state);

  const AppConfig& config() const;
  // The process's arguments, the program path first.
  const std::vector<std::string>& arguments() const;

  ListenerId listen(std::string event, EventHandler handler);
  void unlisten(ListenerId id);
  // Delivered to the listeners of the event on the main thread; from the main thread at once.
  void emit(std::string_view event, std::string payload);

  Result<Window> create_window(WindowOptions options);
  std::optional<Window> get_window(std::string_view label) const;

  // The first registered service of type S, or nullptr.
  template <class S>
  S* service() const {
    for (Service* s : services()) {
      if (auto* typed = dynamic_cast<S*>(s)) return typed;
    }
    return nullptr;
  }

  // Runs fn on the main thread; safe from any thread.
  void run_on_main(std::function<void()> fn) const;
  // Ends the event loop; the exit steps then run and the process ends with `code`.
  void exit(int code) const;

 private:
  std::vector<Service*> services() const;
  std::shared_ptr<AppState> state_;
};

using SetupHook = std::function<Result<void>(AppHandle& app)>;

class Shell {
 public:
  Shell();  // default settings
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  void register_service(std::unique_ptr<Service> service);
  void set_setup(SetupHook hook);

  // Starts the services and the event loop with `config`. After a normal exit the services'
  // exit steps run and the process ends; the call returns only when the start or the setup hook
  // failed (an error of kind start or setup), without running any exit step.
  Error run(AppConfig config, int argc, char** argv);
  // The same run, but after a normal exit it returns the exit status (0, or the code given to
  // exit()) once the exit steps ran, instead of ending the process. For embedding and
  // in-process tests; call it at most once per Shell.
  Result<int> run_until_exit(AppConfig config, int argc, char** argv);

 private:
  std::shared_ptr<AppState> state_;
};

}  // namespace shell
