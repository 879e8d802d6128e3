// A window with one web view, as the shell creates it from a label and options.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_config.h"
#include "shell/geometry.h"
#include "shell/result.h"
#include "shell/url.h"

namespace shell {

// Called with every main-frame navigation the web view is about to make; true lets it proceed.
using NavigationHook = std::function<bool(const Url&)>;
// Called when a main-frame http(s) load fails for want of a network, with the URL that failed:
// the page to show instead (an absolute URL or a built-in content path), or nothing for the
// engine's error page.
using OfflinePageHook = std::function<std::optional<std::string>(const std::string& failed_url)>;
// Whether a page at this URL is the application's own, for page permissions (notifications).
using OwnOriginHook = std::function<bool(const Url&)>;

struct WindowOptions {
  std::string label;
  std::string title;
  LogicalSize inner_size{800, 600};
  std::optional<LogicalSize> min_inner_size;
  bool maximized = false;
  // The first page: an absolute URL (parse_url) or one of the built-in content
  // (builtin_page_url("index.html")).
  Url url;
  NavigationHook navigation_hook;
  // The same policy as a WebKit content rule list for top-frame documents (JSON), which a
  // backend that can apply it before any request uses so a refused navigation never reaches the
  // network; empty: none. The hook still decides every URL.
  std::string main_frame_rules;
  OfflinePageHook offline_page;
  OwnOriginHook own_origin;  // none: no page is the application's own
  // Shell defaults: no position (the system places the window), resizable, decorated, visible,
  // focused, not full-screen, not always on top.
  std::optional<LogicalPosition> position;
  bool resizable = true;
  bool decorations = true;
  bool visible = true;
  bool focused = true;
  bool fullscreen = false;
  std::optional<RgbaImage> icon;  // none: the configuration's default window icon
};

enum class WindowEventKind { moved, resized, state_changed, close_requested, destroyed };

struct WindowEvent {
  WindowEventKind kind;
};

class WindowImpl;  // backend

// A cheap, copyable reference to a window. Operations fail (never crash) once it is gone.
class Window {
 public:
  explicit Window(std::weak_ptr<WindowImpl> impl);

  std::string label() const;
  bool alive() const;

  Result<void> navigate(const Url& url);
  Result<void> unminimize();
  Result<void> minimize();
  Result<void> set_focus();
  Result<void> maximize();
  Result<void> unmaximize();
  Result<void> show();
  Result<void> hide();
  Result<void> close();
  Result<void> set_fullscreen(bool on);
  Result<void> set_decorations(bool on);
  Result<void> set_inner_size(LogicalSize size);
  Result<void> set_position(LogicalPosition position);
  Result<void> set_title(const std::string& title);
  // Adds a script that runs at document start in the top frame of every later page of the web
  // view, in the page's own script world (for services that add page behaviour).
  Result<void> add_init_script(const std::string& source);

  Result<WindowGeometry> geometry() const;
  Result<std::string> current_url() const;
  // Work areas of the monitors of the window's display, in logical pixels.
  std::vector<Rect> monitors() const;
  std::optional<LogicalSize> min_inner_size() const;

  // Notified on the main thread; the subscription ends with the window.
  void on_event(std::function<void(const WindowEvent&)> handler);

 private:
  std::weak_ptr<WindowImpl> impl_;
};

}  // namespace shell
