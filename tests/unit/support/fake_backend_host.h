// The application as a backend sees it, for the window core's tests: posted work waits until the
// test runs it, bridge calls are recorded and answered as the test says.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend_host.h"

namespace shell::testing {

class FakeBackendHost final : public BackendHost {
 public:
  struct BridgeCall {
    std::string label, origin, command;
    nlohmann::json args;
  };

  AppConfig config;
  EventBus bus;
  std::vector<std::function<void()>> posted;
  std::vector<std::shared_ptr<WindowImpl>> open_windows;
  std::vector<BridgeCall> bridge_calls;
  std::function<Result<nlohmann::json>(const BridgeCall&)> answer = [](const BridgeCall&) {
    return Result<nlohmann::json>(nlohmann::json("done"));
  };

  // Runs what was posted so far, as the main loop would once the current event has returned.
  void run_posted() {
    auto work = std::exchange(posted, {});
    for (auto& fn : work) fn();
  }

  const AppConfig& app_config() const override { return config; }
  EventBus& event_bus() override { return bus; }
  void post(std::function<void()> fn) override { posted.push_back(std::move(fn)); }
  bool on_main_thread() const override { return true; }
  void window_destroyed(const WindowImpl* window) override {
    std::erase_if(open_windows, [window](const auto& w) { return w.get() == window; });
  }
  std::vector<std::shared_ptr<WindowImpl>> windows() const override { return open_windows; }
  void run_exit_steps() override {}
  Result<nlohmann::json> bridge_call(const std::shared_ptr<WindowImpl>& window,
                                     std::string_view origin, std::string_view command,
                                     const nlohmann::json& args) override {
    bridge_calls.push_back(
        {window ? window->label() : "", std::string(origin), std::string(command), args});
    return answer(bridge_calls.back());
  }
};

}  // namespace shell::testing
