// What the platform backend provides to the platform-neutral shell: the display, the event loop
// and windows. One backend is compiled in, chosen by the build.
#pragma once

#include <functional>
#include <memory>

#include "shell/result.h"
#include "shell/window.h"
#include "window_impl.h"

namespace shell {

class AppState;

class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the display and prepares the web engine; an error when there is no display.
  virtual Result<void> open_display(AppState& state, int& argc, char**& argv) = 0;
  // A window with its web view, not shown and not loading yet.
  virtual Result<std::shared_ptr<WindowImpl>> create_window(AppState& state,
                                                            const WindowOptions& options) = 0;
  // Runs the event loop until quit().
  virtual void run() = 0;
  virtual void quit() = 0;
  // Runs fn on the main loop: at once when called there, else queued. Safe from any thread.
  virtual void invoke(std::function<void()> fn) = 0;
  // Queues fn on the main loop, even when called there.
  virtual void post(std::function<void()> fn) = 0;
  virtual bool on_main_thread() const = 0;
};

std::unique_ptr<Backend> make_backend();

}  // namespace shell
