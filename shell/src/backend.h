// What the platform backend provides to the platform-neutral shell: the display, the event loop
// and windows. One backend is compiled in, chosen by the build.
#pragma once

#include <functional>
#include <memory>

#include "shell/result.h"
#include "shell/window.h"
#include "window_impl.h"

namespace shell {

class BackendHost;

class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the display and prepares the web engine; an error when there is no display.
  virtual Result<void> open_display(BackendHost& host, int& argc, char**& argv) = 0;
  // A window with its web view, not shown and not loading yet.
  virtual Result<std::shared_ptr<WindowImpl>> create_window(BackendHost& host,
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

// The backend, made when the shell is about to open the display: by the factory set with
// set_backend_factory (in-process tests link the backend), else from the backend module next to
// the executable. Loading the GUI libraries only here keeps a second launch, which hands over
// and ends before the display opens, from paying for them.
using BackendFactory = std::unique_ptr<Backend> (*)();
void set_backend_factory(BackendFactory factory);
Result<std::unique_ptr<Backend>> make_backend();

// The function a backend module exports, by this name, to make its backend.
inline constexpr char kBackendModuleEntry[] = "orvane_shell_create_backend";

}  // namespace shell
