// A window for unit tests that need one, without a display: its geometry is what the test sets,
// and it records the calls made on it. It stands in for a backend's window behind
// shell::WindowImpl, so the real application state and services work with it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "window_impl.h"

namespace testing_windows {

using namespace shell;

// A window whose geometry the test sets, recording the calls made on it ("navigate <href>",
// "unminimize", "size 1440x900", ...).
class ScriptedWindow final : public shell::WindowImpl {
 public:
  explicit ScriptedWindow(std::string label) : label_(std::move(label)) {}

  WindowGeometry g;
  std::vector<Rect> work_areas = {{0, 0, 1920, 1040}};
  std::optional<LogicalSize> minimum = LogicalSize{1000, 640};
  std::vector<std::string> calls;
  bool gone = false;
  bool refuse_navigation = false;  // navigate() answers with an error, as a gate refusing

  // What the window manager does on its own: the user moved, resized or maximized it.
  void user_sets(WindowGeometry next, WindowEventKind kind) {
    g = next;
    for (auto& h : handlers_) h(WindowEvent{kind});
  }
  // The user closes the window: the teardown hides it before it is destroyed.
  void close_by_user() {
    for (auto& h : handlers_) h(WindowEvent{WindowEventKind::close_requested});
    g.visible = false;
    for (auto& h : handlers_) h(WindowEvent{WindowEventKind::state_changed});
    destroy();
  }
  void destroy() {
    for (auto& h : handlers_) h(WindowEvent{WindowEventKind::destroyed});
    gone = true;
  }

  const std::string& label() const override { return label_; }
  bool alive() const override { return !gone; }
  Result<void> navigate(const Url& url) override {
    if (refuse_navigation) return Error{"navigation refused: " + std::string(url.get_href())};
    return note("navigate " + std::string(url.get_href()));
  }
  Result<void> unminimize() override { return note("unminimize"); }
  Result<void> minimize() override { return note("minimize"); }
  Result<void> set_focus() override { return note("set_focus"); }
  Result<void> maximize() override {
    g.maximized = true;
    return note("maximize");
  }
  Result<void> unmaximize() override {
    g.maximized = false;
    return note("unmaximize");
  }
  Result<void> show() override {
    g.visible = true;
    return note("show");
  }
  Result<void> hide() override {
    g.visible = false;
    return note("hide");
  }
  Result<void> close() override { return note("close"); }
  Result<void> set_fullscreen(bool on) override {
    g.fullscreen = on;
    return note(on ? "fullscreen" : "unfullscreen");
  }
  Result<void> set_decorations(bool on) override {
    g.decorated = on;
    return note(on ? "decorated" : "undecorated");
  }
  Result<void> set_inner_size(LogicalSize s) override {
    g.normal_inner_size = s;
    if (!g.maximized && !g.fullscreen) g.inner_size = s;
    return note("size " + std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)));
  }
  Result<void> set_position(LogicalPosition p) override {
    g.normal_position = p;
    if (!g.maximized && !g.fullscreen) g.position = p;
    return note("move " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
  }
  Result<void> set_title(const std::string&) override { return ok(); }
  Result<void> add_init_script(const std::string&) override { return ok(); }
  Result<WindowGeometry> geometry() const override { return g; }
  Result<std::string> current_url() const override { return std::string(); }
  std::string title() const override { return {}; }
  std::vector<Rect> monitors() const override { return work_areas; }
  std::optional<LogicalSize> min_inner_size() const override { return minimum; }
  void on_event(std::function<void(const WindowEvent&)> handler) override {
    handlers_.push_back(std::move(handler));
  }
  Result<void> open(const Url&) override { return ok(); }
  void run_bridge_script(const std::string&) override {}
  void add_page_listener(ListenerId) override {}
  bool take_page_listener(ListenerId) override { return false; }

 private:
  Result<void> note(std::string call) {
    calls.push_back(std::move(call));
    return ok();
  }
  std::string label_;
  std::vector<std::function<void(const WindowEvent&)>> handlers_;
};

}  // namespace testing_windows
