// What a backend implements for one window with its web view. Every call runs on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/event.h"
#include "shell/result.h"
#include "shell/url.h"
#include "shell/window.h"

namespace shell {

class WindowImpl {
 public:
  virtual ~WindowImpl() = default;

  virtual const std::string& label() const = 0;
  virtual bool alive() const = 0;

  virtual Result<void> navigate(const Url& url) = 0;
  virtual Result<void> unminimize() = 0;
  virtual Result<void> minimize() = 0;
  virtual Result<void> set_focus() = 0;
  virtual Result<void> maximize() = 0;
  virtual Result<void> unmaximize() = 0;
  virtual Result<void> show() = 0;
  virtual Result<void> hide() = 0;
  virtual Result<void> close() = 0;
  virtual Result<void> set_fullscreen(bool on) = 0;
  virtual Result<void> set_decorations(bool on) = 0;
  virtual Result<void> set_inner_size(LogicalSize size) = 0;
  virtual Result<void> set_position(LogicalPosition position) = 0;
  virtual Result<void> set_title(const std::string& title) = 0;
  virtual Result<void> add_init_script(const std::string& source) = 0;

  virtual Result<WindowGeometry> geometry() const = 0;
  virtual Result<std::string> current_url() const = 0;
  virtual std::string title() const = 0;
  virtual std::vector<Rect> monitors() const = 0;
  virtual std::optional<LogicalSize> min_inner_size() const = 0;
  virtual void on_event(std::function<void(const WindowEvent&)> handler) = 0;

  // Shows the window (unless a service hid it meanwhile) and starts its first load. Called once,
  // after every service has seen the new window.
  virtual Result<void> open(const Url& first_url) = 0;
  // Runs a script in the page's bridge world (event delivery to page listeners).
  virtual void run_bridge_script(const std::string& script) = 0;
  // Listeners a page made through the bridge; they end with the page that made them.
  virtual void add_page_listener(ListenerId id) = 0;
  // Forgets a listener of the current page; false when the page did not make it.
  virtual bool take_page_listener(ListenerId id) = 0;
};

}  // namespace shell
