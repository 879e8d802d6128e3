// What a window backend may use of the application: its record, the event bus, the main loop's
// scheduling, the window list, the exit steps and the page bridge's commands. The application
// state implements it; a backend sees nothing else of it.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "event_bus.h"
#include "shell/app_config.h"
#include "shell/result.h"
#include "window_impl.h"

namespace shell {

class BackendHost {
 public:
  virtual const AppConfig& app_config() const = 0;
  virtual EventBus& event_bus() = 0;
  // Queues fn on the main loop, even when called there.
  virtual void post(std::function<void()> fn) = 0;
  virtual bool on_main_thread() const = 0;
  // A window is gone: when it was the last one, the event loop ends.
  virtual void window_destroyed(const WindowImpl* window) = 0;
  virtual std::vector<std::shared_ptr<WindowImpl>> windows() const = 0;
  // The services' exit steps, once (also when the system ends the process early).
  virtual void run_exit_steps() = 0;
  // A page of `window`, at `origin`, asked the bridge for a command.
  virtual Result<nlohmann::json> bridge_call(const std::shared_ptr<WindowImpl>& window,
                                             std::string_view origin, std::string_view command,
                                             const nlohmann::json& args) = 0;

 protected:
  ~BackendHost() = default;
};

}  // namespace shell
