// The Win32 / Edge WebView2 backend: the message loop, one engine environment for all windows,
// the built-in content served at http://app.localhost/.
#pragma once

#include <WebView2.h>

#include "../src/backend.h"
#include "com.h"

namespace shell::win32 {

class WebView2Backend final : public Backend {
 public:
  Result<void> open_display(BackendHost& host, int& argc, char**& argv) override;
  Result<std::shared_ptr<WindowImpl>> create_window(BackendHost& host,
                                                    const WindowOptions& options) override;
  void run() override;
  void quit() override;
  void invoke(std::function<void()> fn) override;
  void post(std::function<void()> fn) override;
  bool on_main_thread() const override;

  ICoreWebView2Environment* environment() const { return environment_.get(); }
  // A new environment after the engine's browser process ended, unless another window made one
  // already (the current one is not `ended`); nullptr when none can be made now.
  ICoreWebView2Environment* restart_environment(ICoreWebView2Environment* ended);

 private:
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2EnvironmentOptions> options_;
  std::wstring data_folder_;
  BackendHost* host_ = nullptr;
  bool quit_requested_ = false;
  bool com_ = false;
};

}  // namespace shell::win32
