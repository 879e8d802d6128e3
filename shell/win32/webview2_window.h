// One top-level Win32 window holding one WebView2 controller: window operations and geometry
// here; the web view's navigation in navigation.cpp, the page bridge in bridge.cpp, the built-in
// content in builtin_host.cpp.
#pragma once

#include <windows.h>

#include <WebView2.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../src/dialog_throttle.h"
#include "../src/key_actions.h"
#include "../src/window_core.h"
#include "../src/window_impl.h"
#include "com.h"
#include "download_provenance.h"
#include "downloads.h"
#include "stopped_page_panel.h"

namespace shell {
class BackendHost;
}

namespace shell::win32 {

class WebView2Backend;
struct ScriptDialog;  // script_dialogs.cpp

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
  void configure_web_view();
  // Whether the web view should be visible now: not while the window is minimized (the engine
  // then stops rendering it) nor under the stopped-page panel.
  bool web_view_should_show() const;
  void show_web_view_as_due();
  // window_colours.cpp
  // CreateCoreWebView2Controller, with the start page's background from the first frame where
  // the runtime has controller options.
  HRESULT begin_controller(ICoreWebView2Environment* environment,
                           ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done);
  void set_start_background();
  void apply_colour_scheme();
  Result<void> add_document_script(const std::string& source);
  void fit_controller();
  double scale() const;
  void destroyed();
  // The bounds outside maximized, minimized and full-screen states, logical pixels.
  std::pair<LogicalPosition, LogicalSize> normal_bounds() const;

  // navigation.cpp
  void connect_navigation_events();
  HRESULT on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args);
  bool showing_start_page() const;  // the committed document is the built-in content
  // A reload of the page shown as the program's own (the built-in content too, which nothing
  // else may open), with the same retry target; with `bypass_cache`, not from the HTTP cache.
  void reload_page(bool bypass_cache = false);
  HRESULT on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args);
  HRESULT on_new_window_requested(ICoreWebView2NewWindowRequestedEventArgs* args);

  // process_faults.cpp
  HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs* args);
  // The page stopped (its process ended or hangs): a reload while that is rare, else the panel.
  void page_failed();
  // The page's process took a navigation: it runs.
  void page_responded();
  void watch_navigation(const std::string& href);
  void arm_navigation_watch();
  void on_navigation_overdue();
  void browser_process_exited();
  void subscribe_browser_exit();
  void begin_engine_restart();
  void try_engine_restart();
  // WM_TIMER of the fault handling; false for other timers.
  bool on_fault_timer(UINT_PTR id);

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

  // downloads.cpp: only with ICoreWebView2_4. The main frame's navigations feed the provenance.
  void connect_downloads();
  void note_main_frame_navigation(std::uint64_t id, const std::string& uri, bool allowed,
                                  bool user_initiated);
  void on_download_starting(ICoreWebView2DownloadStartingEventArgs* args);
  // authentication.cpp: only with ICoreWebView2_10.
  void connect_authentication();
  HRESULT on_basic_authentication(ICoreWebView2BasicAuthenticationRequestedEventArgs* args);
  // permissions.cpp
  void connect_permissions();
  void mirror_answers_into_profile();
  HRESULT on_permission_requested(ICoreWebView2PermissionRequestedEventArgs* args);
  void ask_for_notifications(const std::string& origin);
  // keys.cpp
  void connect_keys(ICoreWebView2Settings* settings);
  HRESULT on_accelerator_key(ICoreWebView2AcceleratorKeyPressedEventArgs* args);
  void run_key_action(KeyAction action);
  void apply_remembered_zoom();
  // context_menu.cpp: only with ICoreWebView2_11.
  static bool developer_tools_enabled();
  void connect_context_menu();
  HRESULT on_context_menu(ICoreWebView2ContextMenuRequestedEventArgs* args);
  void edit_context_menu(ICoreWebView2ContextMenuItemCollection* items, const std::string& link);
  ComPtr<ICoreWebView2ContextMenuItem> link_item(const std::string& link);
  // page_fullscreen.cpp
  void connect_page_fullscreen();
  // script_dialogs.cpp
  void connect_script_dialogs(ICoreWebView2Settings* settings);
  HRESULT on_script_dialog(ICoreWebView2ScriptDialogOpeningEventArgs* args);
  void show_script_dialog(const std::shared_ptr<ScriptDialog>& dialog);
  // Answers the page's open and waiting dialogs as dismissed (a "leave this page?" as leave)
  // and ends the open one's window: the window closes, or their document is gone.
  void dismiss_script_dialogs();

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
  std::optional<std::string> retry_target_;  // where the offline notice's "Try again" may go
  // The next main-frame navigation to start is the program's own (the URL asked for; empty for
  // a reload).
  std::optional<std::string> own_start_;
  // One hang, one outcome: set when a hang was acted on, until the page takes a navigation.
  bool hang_handled_ = false;
  bool engine_reports_hung_ = false;
  // This web view has loaded a document (ContentLoading).
  bool page_ran_ = false;
  // The browser process ended: a new engine is due (after the folder's release, when the
  // runtime reports it), tried a bounded number of times.
  bool restart_pending_ = false;
  bool waiting_for_release_ = false;
  bool subscribed_to_exit_ = false;
  std::size_t restart_attempt_ = 0;
  // Made the first time the page stops.
  std::unique_ptr<StoppedPagePanel> stopped_panel_;
  DownloadProvenance provenance_;
  std::unique_ptr<Downloads> downloads_;
  // The notification requests waiting for the prompt.
  struct PendingPermission {
    ComPtr<ICoreWebView2PermissionRequestedEventArgs> args;
    ComPtr<ICoreWebView2Deferral> deferral;
  };
  std::vector<PendingPermission> pending_permissions_;
  // The window's own pages (script dialogs).
  OwnOriginHook own_origin_;
  DialogThrottle dialogs_;
  // The page's dialogs waiting for the user, the one shown first.
  std::deque<std::shared_ptr<ScriptDialog>> script_dialogs_;
  // The page's full screen, not the user's, and whether the window was maximized before it.
  bool page_fullscreen_ = false;
  bool maximized_before_page_fullscreen_ = false;
};

}  // namespace shell::win32
