// One top-level Win32 window holding one WebView2 controller: window operations and geometry
// here; the web view's navigation in navigation.cpp, the page bridge in bridge.cpp, the built-in
// content in builtin_host.cpp.
#pragma once

#include <windows.h>

#include <WebView2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../src/window_core.h"
#include "../src/window_impl.h"
#include "com.h"
#include "stopped_page_panel.h"

namespace shell {
class BackendHost;
}

namespace shell::win32 {

class WebView2Backend;

class WebView2Window final : public WindowImpl,
                             public std::enable_shared_from_this<WebView2Window> {
 public:
  static Result<std::shared_ptr<WindowImpl>> create(BackendHost& host, WebView2Backend& backend,
                                                    const WindowOptions& options);
  WebView2Window(BackendHost& host, const WindowOptions& options);
  ~WebView2Window() override;
  WebView2Window(const WebView2Window&) = delete;
  WebView2Window& operator=(const WebView2Window&) = delete;

  const std::string& label() const override { return core_.label; }
  bool alive() const override { return hwnd_ != nullptr; }

  Result<void> navigate(const Url& url) override;
  Result<void> unminimize() override;
  Result<void> minimize() override;
  Result<void> set_focus() override;
  Result<void> maximize() override;
  Result<void> unmaximize() override;
  Result<void> show() override;
  Result<void> hide() override;
  Result<void> close() override;
  // close(), but done before the call returns.
  void close_now();
  Result<void> set_fullscreen(bool on) override;
  Result<void> set_decorations(bool on) override;
  Result<void> set_inner_size(LogicalSize size) override;
  Result<void> set_position(LogicalPosition position) override;
  Result<void> set_title(const std::string& title) override;
  Result<void> add_init_script(const std::string& source) override;

  Result<WindowGeometry> geometry() const override;
  Result<std::string> current_url() const override;
  std::string title() const override { return core_.title; }
  std::vector<Rect> monitors() const override;
  std::optional<LogicalSize> min_inner_size() const override { return core_.min_size; }
  void on_event(std::function<void(const WindowEvent&)> handler) override {
    core_.events.on_event(std::move(handler));
  }

  Result<void> open(const Url& first_url) override;
  void run_bridge_script(const std::string& script) override;
  // The window's messages (window_proc.h).
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);

  void add_page_listener(ListenerId id) override { core_.events.add_page_listener(id); }
  bool take_page_listener(ListenerId id) override { return core_.events.take_page_listener(id); }

 private:
  Result<void> build(WebView2Backend& backend, const WindowOptions& options);
  Result<void> create_controller(ICoreWebView2Environment* environment);
  void restart_engine();
  void configure_web_view();
  Result<void> add_document_script(const std::string& source);
  void fit_controller();
  double scale() const;
  void destroyed();
  // The bounds outside maximized, minimized and full-screen states, logical pixels.
  std::pair<LogicalPosition, LogicalSize> normal_bounds() const;

  // navigation.cpp
  void connect_navigation_events();
  HRESULT on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args);
  HRESULT on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args);
  HRESULT on_new_window_requested(ICoreWebView2NewWindowRequestedEventArgs* args);
  HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs* args);
  HRESULT on_permission_requested(ICoreWebView2PermissionRequestedEventArgs* args);

  // offline_page.cpp: true when the notice is on its way in place of the engine's error page.
  bool show_offline_page(const std::string& failed_url, COREWEBVIEW2_WEB_ERROR_STATUS status);
  // The page cannot run any more: the panel over the hidden web view.
  void show_stopped_panel();
  void hide_stopped_panel();

  // bridge.cpp
  void install_bridge();
  HRESULT on_web_message(ICoreWebView2WebMessageReceivedEventArgs* args);

  // builtin_host.cpp
  void serve_builtin_content(ICoreWebView2Environment* environment);

  BackendHost& host_;
  WebView2Backend* backend_ = nullptr;
  WindowCore core_;
  HWND hwnd_ = nullptr;
  HICON icon_ = nullptr;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
  ComPtr<ICoreWebView2Environment> environment_;
  // The main frame's navigation in progress (its id, and the URL it last asked for, after
  // redirects): the completion event names no URL.
  UINT64 navigation_id_ = 0;
  std::string navigation_uri_;
  // Scripts for every document, added again to a web view made after an engine restart.
  std::vector<std::string> init_scripts_;
  // The frame's style before full screen, and its placement.
  std::optional<std::pair<LONG_PTR, WINDOWPLACEMENT>> before_fullscreen_;
  bool maximize_on_open_ = false;
  bool restarting_ = false;
  // Made the first time the page stops.
  std::unique_ptr<StoppedPagePanel> stopped_panel_;
};

}  // namespace shell::win32
