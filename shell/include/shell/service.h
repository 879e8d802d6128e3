// Companion services: started in registration order, exit steps run in registration order.
#pragma once

#include <string_view>
#include <vector>

#include "shell/command.h"
#include "shell/result.h"
#include "shell/window.h"

namespace shell {

class AppHandle;

class Service {
 public:
  virtual ~Service() = default;
  virtual std::string_view name() const = 0;

  // Runs on the main thread when the shell starts, before the display is opened and before any
  // window exists. A failure is fatal to the start.
  virtual Result<void> start(AppHandle& app) = 0;
  // Every window the shell creates, right after it exists and before its first page loads.
  virtual void on_window_created(AppHandle& app, Window window) {
    (void)app;
    (void)window;
  }
  // At a normal exit, after the event loop ended.
  virtual void on_exit(AppHandle& app) { (void)app; }
  // The bridge commands this service defines; all pass the permission gate.
  virtual std::vector<Command> commands() { return {}; }
};

}  // namespace shell
