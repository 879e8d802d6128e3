#include "app_state.h"

#include <algorithm>

#include "main_context.h"

namespace shell {

AppState::AppState() : main_thread(std::this_thread::get_id()) {}

void AppState::invoke(std::function<void()> fn) {
  if (backend) return backend->invoke(std::move(fn));
  invoke_on_default_context(std::move(fn));
}

void AppState::post(std::function<void()> fn) {
  if (backend) return backend->post(std::move(fn));
  post_to_default_context(std::move(fn));
}

void AppState::quit() {
  if (backend) backend->quit();
}

void AppState::run_exit_steps() {
  if (exit_steps_run_) return;
  exit_steps_run_ = true;
  AppHandle app = handle();
  services.exit_all(app);
}

std::shared_ptr<WindowImpl> AppState::find_window(std::string_view label) const {
  for (const auto& w : windows_) {
    if (w->label() == label) return w;
  }
  return nullptr;
}

void AppState::add_window(std::shared_ptr<WindowImpl> window) {
  windows_.push_back(std::move(window));
}

void AppState::window_destroyed(const WindowImpl* window) {
  auto before = windows_.size();
  std::erase_if(windows_, [window](const auto& w) { return w.get() == window; });
  if (before != windows_.size() && windows_.empty() && backend) backend->quit();
}

Result<nlohmann::json> AppState::bridge_call(const std::shared_ptr<WindowImpl>& window,
                                             std::string_view origin, std::string_view command,
                                             const nlohmann::json& args) {
  AppHandle app = handle();
  CommandContext context{app, Window(window), std::string(origin)};
  // Every window has one web view with the window's label.
  return dispatch_command(access, commands, context, BridgeCall{window->label(), command, args});
}

}  // namespace shell
