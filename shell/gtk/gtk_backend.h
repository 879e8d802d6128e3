// The GTK 3 / WebKitGTK backend: the GLib main loop, the display, one web context for all
// windows, the built-in content schemes.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>

#include "../src/backend.h"
#include "rendering.h"

namespace shell::gtk {

class GtkBackend final : public Backend {
 public:
  GtkBackend();
  ~GtkBackend() override;

  Result<void> open_display(BackendHost& host, int& argc, char**& argv) override;
  Result<std::shared_ptr<WindowImpl>> create_window(BackendHost& host,
                                                    const WindowOptions& options) override;
  void run() override;
  void quit() override;
  void invoke(std::function<void()> fn) override;
  void post(std::function<void()> fn) override;
  bool on_main_thread() const override;

  WebKitWebContext* context() const { return context_; }
  // Where the engine keeps compiled content rule lists (under the application's cache).
  WebKitUserContentFilterStore* filter_store() const { return filter_store_; }
  BackendHost* host() const { return host_; }
  // For every web view's settings; nullopt keeps the engine's default.
  std::optional<WebKitHardwareAccelerationPolicy> acceleration_policy() const {
    return acceleration_policy_for(render_path_);
  }

 private:
  GMainLoop* loop_;
  WebKitWebContext* context_ = nullptr;
  WebKitUserContentFilterStore* filter_store_ = nullptr;
  BackendHost* host_ = nullptr;
  bool quit_requested_ = false;
  RenderPath render_path_ = RenderPath::gpu;
};

}  // namespace shell::gtk
