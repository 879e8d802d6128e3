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

// Work handed to post() stays in `posted` until run_posted() is called, so a test can look at the
// state between an event and the work it put off. The fields are public for the test to fill and
// read, and the overrides answer from them; a test puts its own function in `answer` when a
// command must fail or return something other than "done".
class FakeBackendHost final : public BackendHost {
 public:
  struct BridgeCall {
    std::string label, origin, command;
    nlohmann::json args;
  };

  AppConfig config;
  EventBus bus;
  std::vector<std::function<void()>> posted;
  // Filled by the test, since nothing in this class adds a window; window_destroyed() takes
  // entries out.
  std::vector<std::shared_ptr<WindowImpl>> open_windows;
  std::vector<BridgeCall> bridge_calls;
  std::function<Result<nlohmann::json>(const BridgeCall&)> answer = [](const BridgeCall&) {
    return Result<nlohmann::json>(nlohmann::json("done"));
  };

  // Runs what was posted so far, as the main loop would once the current event has returned.
  void run_posted() {
    // Emptying `posted` before the loop lets a function post again without growing the vector
    // being walked; what it posts waits for the next run_posted().
    auto work = std::exchange(posted, {});
    for (auto& fn : work) fn();
  }

  const AppConfig& app_config() const override { return config; }
  EventBus& event_bus() override { return bus; }
  void post(std::function<void()> fn) override { posted.push_back(std::move(fn)); }
  bool on_main_thread() const override { return true; }
  void window_destroyed(const WindowImpl* window) override {
    // Matched by address, so a window not in the list changes nothing. Erasing drops this list's
    // share of the window, which ends there if nobody else holds it.
    std::erase_if(open_windows, [window](const auto& w) { return w.get() == window; });
  }
  std::vector<std::shared_ptr<WindowImpl>> windows() const override { return open_windows; }
  void run_exit_steps() override {}
  Result<nlohmann::json> bridge_call(const std::shared_ptr<WindowImpl>& window,
                                     std::string_view origin, std::string_view command,
                                     const nlohmann::json& args) override {
    // The views are copied into strings, so the record outlives the caller's buffers. A null
    // window is recorded with an empty label.
    bridge_calls.push_back(
        {window ? window->label() : "", std::string(origin), std::string(command), args});
    // The function sees the stored record by reference, valid until `bridge_calls` next grows, so
    // one that keeps it must copy it.
    return answer(bridge_calls.back());
  }
};

// A window that records the navigations asked of it; nothing else of it is used.
class NavigationRecorder final : public WindowImpl {
 public:
  std::vector<std::string> navigations;
  // Set by the test to make alive() say false; navigate() still records and succeeds, so holding
  // back from a gone window is left to the code under test.
  bool gone = false;

  const std::string& label() const override { return label_; }
  bool alive() const override { return !gone; }
  Result<void> navigate(const Url& url) override {
    navigations.emplace_back(url.get_href());
    return ok();
  }
  Result<void> unminimize() override { return ok(); }
  Result<void> minimize() override { return ok(); }
  Result<void> set_focus() override { return ok(); }
  Result<void> maximize() override { return ok(); }
  Result<void> unmaximize() override { return ok(); }
  Result<void> show() override { return ok(); }
  Result<void> hide() override { return ok(); }
  Result<void> close() override { return ok(); }
  Result<void> set_fullscreen(bool) override { return ok(); }
  Result<void> set_decorations(bool) override { return ok(); }
  Result<void> set_inner_size(LogicalSize) override { return ok(); }
  Result<void> set_position(LogicalPosition) override { return ok(); }
  Result<void> set_title(const std::string&) override { return ok(); }
  Result<void> add_init_script(const std::string&) override { return ok(); }
  Result<WindowGeometry> geometry() const override { return WindowGeometry{}; }
  Result<std::string> current_url() const override { return std::string(); }
  std::string title() const override { return {}; }
  std::vector<Rect> monitors() const override { return {}; }
  std::optional<LogicalSize> min_inner_size() const override { return std::nullopt; }
  void on_event(std::function<void(const WindowEvent&)>) override {}
  Result<void> open(const Url&) override { return ok(); }
  void run_bridge_script(const std::string&) override {}
  void add_page_listener(ListenerId) override {}
  bool take_page_listener(ListenerId) override { return false; }

 private:
  std::string label_ = "main";
};

}  // namespace shell::testing
