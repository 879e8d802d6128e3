#include <utility>

#include "app_state.h"

namespace shell {

AppHandle::AppHandle(std::shared_ptr<AppState> state) : state_(std::move(state)) {}

const AppConfig& AppHandle::config() const { return state_->config; }

const std::vector<std::string>& AppHandle::arguments() const { return state_->arguments; }

ListenerId AppHandle::listen(std::string event, EventHandler handler) {
  return state_->events.listen(std::move(event), std::move(handler));
}

void AppHandle::unlisten(ListenerId id) { state_->events.unlisten(id); }

void AppHandle::emit(std::string_view event, std::string payload) {
  Event e{std::string(event), std::move(payload)};
  if (state_->on_main_thread()) {
    state_->events.dispatch(e);
    return;
  }
  state_->post([state = state_, e = std::move(e)] { state->events.dispatch(e); });
}

Result<Window> AppHandle::create_window(WindowOptions options) {
  AppState& s = *state_;
  if (!s.display_open) return Error{"the shell is not running"};
  if (options.label.empty()) return Error{"a window needs a label"};
  if (s.find_window(options.label)) return Error{"a window labelled " + options.label + " exists"};
  if (options.url.get_href().empty()) return Error{"a window needs a URL to open"};

  if (!s.backend) return Error{"the shell is not running"};
  auto created = s.backend->create_window(s, options);
  if (!created) return created.error();
  std::shared_ptr<WindowImpl> impl = std::move(created).value();
  s.add_window(impl);
  Window window{impl};
  // Services see the window before it is shown and before it loads, so saved geometry applies
  // to the first frame the user sees.
  s.services.window_created(*this, window);
  if (Result<void> opened = impl->open(options.url); !opened) return opened.error();
  return window;
}

std::optional<Window> AppHandle::get_window(std::string_view label) const {
  if (auto impl = state_->find_window(label)) return Window{impl};
  return std::nullopt;
}

void AppHandle::run_on_main(std::function<void()> fn) const { state_->invoke(std::move(fn)); }

void AppHandle::exit(int code) const {
  state_->exit_code = code;
  state_->quit();
}

std::vector<Service*> AppHandle::services() const { return state_->services.services(); }

}  // namespace shell
