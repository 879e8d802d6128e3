// The shared state behind every AppHandle: configuration, services, windows, the event bus,
// the page bridge's access table and commands, and the backend that runs it all.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "access_control.h"
#include "backend.h"
#include "backend_host.h"
#include "command_table.h"
#include "event_bus.h"
#include "service_registry.h"
#include "shell/app.h"

namespace shell {

class AppState final : public std::enable_shared_from_this<AppState>, public BackendHost {
 public:
  AppState();

  AppConfig config;
  std::vector<std::string> arguments;
  EventBus events;
  ServiceRegistry services;
  SetupHook setup;
  std::unique_ptr<Backend> backend;
  AccessTable access;
  CommandTable commands;
  std::thread::id main_thread;
  int exit_code = 0;
  bool ran = false;
  bool display_open = false;
  std::optional<Error> setup_error;

  AppHandle handle() { return AppHandle(shared_from_this()); }
  bool on_main_thread() const override { return std::this_thread::get_id() == main_thread; }
  const AppConfig& app_config() const override { return config; }
  EventBus& event_bus() override { return events; }

  std::shared_ptr<WindowImpl> find_window(std::string_view label) const;
  void add_window(std::shared_ptr<WindowImpl> window);
  // A window is gone: when it was the last one, the event loop ends.
  void window_destroyed(const WindowImpl* window) override;
  std::vector<std::shared_ptr<WindowImpl>> windows() const override { return windows_; }

  // The main loop's scheduling, also before the backend exists (services start before it).
  void invoke(std::function<void()> fn);
  void post(std::function<void()> fn) override;
  void quit();
  // The services' exit steps, once: after the event loop, or earlier when the system ends the
  // process as soon as a handler returns (the end of a Windows session).
  void run_exit_steps() override;

  // A page asked the bridge for a command.
  Result<nlohmann::json> bridge_call(const std::shared_ptr<WindowImpl>& window,
                                     std::string_view origin, std::string_view command,
                                     const nlohmann::json& args) override;

 private:
  std::vector<std::shared_ptr<WindowImpl>> windows_;
  bool exit_steps_run_ = false;
};

}  // namespace shell
