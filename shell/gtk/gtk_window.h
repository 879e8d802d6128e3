// One GTK window holding one WebKitWebView: window operations and geometry here; the web view's
// navigation handling in navigation.cpp, the page bridge in bridge.cpp.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../src/dialog_throttle.h"
#include "../src/window_core.h"
#include "../src/window_impl.h"
#include "../src/window_keys.h"
#include "downloads.h"
#include "stopped_page_panel.h"

namespace shell {
class BackendHost;
}

namespace shell::gtk {

class GtkBackend;

class GtkWebWindow final : public WindowImpl,
                           public std::enable_shared_from_this<GtkWebWindow>,
                           private KeyTarget {
 public:
  static Result<std::shared_ptr<WindowImpl>> create(BackendHost& host, GtkBackend& backend,
                                                    const WindowOptions& options);
  GtkWebWindow(BackendHost& host, const WindowOptions& options);
  ~GtkWebWindow() override;
  GtkWebWindow(const GtkWebWindow&) = delete;
  GtkWebWindow& operator=(const GtkWebWindow&) = delete;

  const std::string& label() const override { return core_.label; }
  bool alive() const override { return window_ != nullptr; }

  Result<void> navigate(const Url& url) override;
  Result<void> unminimize() override;
  Result<void> minimize() override;
  Result<void> set_focus() override;
  Result<void> maximize() override;
  Result<void> unmaximize() override;
  Result<void> show() override;
  Result<void> hide() override;
  Result<void> close() override;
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
  // As applied: within the monitor's work area.
  std::optional<LogicalSize> min_inner_size() const override {
    return applied_min_size_ ? applied_min_size_ : core_.min_size;
  }
  void on_event(std::function<void(const WindowEvent&)> handler) override {
    core_.events.on_event(std::move(handler));
  }

  Result<void> open(const Url& first_url) override;
  void run_bridge_script(const std::string& script) override;
  void add_page_listener(ListenerId id) override { core_.events.add_page_listener(id); }
  bool take_page_listener(ListenerId id) override { return core_.events.take_page_listener(id); }

 private:
  void build(GtkBackend& backend, const WindowOptions& options);
  void main_frame_rules_ready(WebKitUserContentFilter* filter);
  void load(const std::string& href);  // allowed by the gate already
  // A reload of the page shown; the built-in content is loaded again as the program's own
  // (nothing else may open it), with the same retry target.
  void reload_page(bool bypass_cache);
  void connect_window_signals();
  void destroyed();

  // navigation.cpp
  void connect_navigation_signals();
  bool on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  void on_load_changed(WebKitLoadEvent event);
  bool on_load_failed(WebKitLoadEvent event, const char* uri, GError* error);
  void on_main_frame_point(const char* uri);
  void stop_refused_load();
  void arm_response_limit();
  void disarm_response_limit();
  void on_response_overdue();
  void restore_refused_commit();

  // process_faults.cpp
  void build_fault_handling();
  void end_fault_handling();
  void on_web_process_terminated(WebKitWebProcessTerminationReason reason);
  void watch_navigation(const std::string& href);
  void arm_navigation_watch();
  void on_navigation_overdue();

  // offline_page.cpp
  bool show_offline_page(const char* uri, const GError* error);

  // keys.cpp
  void connect_key_signals();
  bool on_key_press(const GdkEventKey* event);
  void apply_remembered_zoom();
  void reload(bool bypass_cache) override;
  double zoom_level() const override;
  void set_zoom_level(double level) override;
  void toggle_fullscreen() override;
  void close_as_user() override;
  void go_back() override;
  void go_forward() override;
  void print() override;

  // page_fullscreen.cpp
  void connect_fullscreen_signals();

  // permissions.cpp
  void connect_permission_signals();
  PermissionVerdict permission_verdict(PagePermission permission) const;
  void on_permission_request(WebKitPermissionRequest* request);
  void ask_for_notifications(WebKitPermissionRequest* request);

  // script_dialogs.cpp
  void connect_script_dialog_signals();
  void show_script_dialog(WebKitScriptDialog* script);
  // Dismisses every dialog of this window (script dialogs, the notification prompt, the save and
  // print dialogs) as its cancel would.
  void dismiss_dialogs();
  // The user closes the window: true when the page was asked first (its beforeunload) and the
  // window closes once it lets it.
  bool ask_page_before_closing();

  // printing.cpp
  void connect_print_signals();
  void on_page_print(WebKitPrintOperation* operation);

 public:
  // The print dialog, not modal (also for Ctrl+P).
  void show_print_dialog(WebKitPrintOperation* operation);

 private:
  // minimum_size.cpp
  void apply_minimum_size();

  // context_menu.cpp
  void connect_context_menu_signals();
  void on_context_menu(WebKitContextMenu* menu, WebKitHitTestResult* hit);

  // bridge.cpp
  void install_bridge();
  void on_bridge_message(JSCValue* value, WebKitScriptMessageReply* reply);

  BackendHost& host_;
  WindowCore core_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWidget* overlay_ = nullptr;  // holds the web view and the panels drawn over it
  std::unique_ptr<Downloads> downloads_;
  WebKitUserContentManager* content_ = nullptr;
  std::optional<LogicalSize> applied_min_size_;

  // Geometry as the window manager last reported it, and the normal bounds as the window was
  // made or last given them by the program (GTK keeps no account of its own; the user's normal
  // bounds are derived from the reports in one place, the window-state tracker).
  LogicalPosition position_;
  LogicalSize size_;
  LogicalPosition normal_position_;
  LogicalSize normal_size_;
  GdkWindowState state_flags_ = GdkWindowState(0);
  bool page_fullscreen_ = false;  // the page's full screen, not the user's
  bool maximized_before_page_fullscreen_ = false;
  OwnOriginHook own_origin_;                 // the window's own pages (dialogs, printing)
  bool showing_start_page_ = false;          // the committed page is the built-in content
  std::optional<std::string> retry_target_;  // where the offline notice's "Try again" may go
  std::uint64_t print_input_ = 0;            // the input the last print() was allowed on
  bool print_dialog_open_ = false;
  DialogThrottle dialogs_;
  guint response_timer_ = 0;    // the main-frame load's response is overdue when it fires
  bool rules_pending_ = false;  // the content rules are being compiled
  std::optional<std::string> pending_load_;  // the program's load waiting for them
  guint watch_timer_ = 0;
  std::unique_ptr<StoppedPagePanel> stopped_panel_;
  std::string last_allowed_uri_;      // the last document committed that the hook allowed
  std::string previous_allowed_uri_;  // and the one before it
};

}  // namespace shell::gtk
