/*
 * Builds one top-level window around a web view, turns GTK's signals into the window's own events,
 * and carries out the program's requests on it. Construction has two steps: the constructor makes
 * no widgets, then build() creates them, connects the handlers and may start compiling content
 * rules. Program loads pass the navigation gate in navigate(), wait in a one-place slot while
 * rules compile, and reach the engine through load(). Position, size and state come back from the
 * window manager through signals and are cached, and geometry() answers mostly from that cache. A
 * null window_ means the window is gone; destroyed() sets it when GTK destroys the widget first,
 * and the destructor handles the other order.
 */
#include "gtk_window.h"

#include <gdk/gdkx.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <cmath>

#include "../src/backend_host.h"
#include "authentication.h"
#include "desktop_identity.h"
#include "gtk_backend.h"
#include "main_frame_rules.h"
#include "pointer_leave.h"
#include "posix/gobject_ptr.h"
#include "user_input.h"
#include "visibility.h"

namespace shell::gtk {
namespace {

// Rounds to the nearest whole pixel, halves away from zero: 800.4 gives 800, 800.5 gives 801 and
// -0.5 gives -1.
int px(double logical) { return static_cast<int>(std::lround(logical)); }

// In any of these states the window's current bounds are not its normal ones, so a size or
// position set then is not recorded as normal.
constexpr auto kOutsideNormal = GdkWindowState(
    GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_ICONIFIED);

// A timestamp that the window manager accepts as current: focus requests with no time are
// treated as focus stealing and ignored.
guint32 current_time(GtkWidget* window) {
  // The time of the event being handled is preferred, since it belongs to real user input. Outside
  // an event, an X11 window that is already realized asks the server for its time; otherwise only
  // GDK_CURRENT_TIME is left.
  if (guint32 t = gtk_get_current_event_time(); t != GDK_CURRENT_TIME) return t;
  GdkWindow* gdk = gtk_widget_get_window(window);
  if (gdk != nullptr && GDK_IS_X11_WINDOW(gdk)) return gdk_x11_get_server_time(gdk);
  return GDK_CURRENT_TIME;
}

// Wayland tells no client where its windows are: GTK reports 0,0 there.
bool positions_known(GtkWidget* window) {
#ifdef GDK_WINDOWING_WAYLAND
  // This tests the display in use, not the session: a program running through X11 on a Wayland
  // desktop still counts as knowing its positions.
  return !GDK_IS_WAYLAND_DISPLAY(gtk_widget_get_display(window));
#else
  (void)window;
  return true;
#endif
}

}  // namespace

Result<std::shared_ptr<WindowImpl>> GtkWebWindow::create(BackendHost& host, GtkBackend& backend,
                                                         const WindowOptions& options) {
  // build() runs after make_shared because it calls weak_from_this(), which yields nothing usable
  // until a shared_ptr owns the object.
  auto window = std::make_shared<GtkWebWindow>(host, options);
  window->build(backend, options);
  if (!window->alive()) return Error{"the window could not be created"};
  return std::shared_ptr<WindowImpl>(window);
}

GtkWebWindow::GtkWebWindow(BackendHost& host, const WindowOptions& options)
    : host_(host), core_(host, options), own_origin_(options.own_origin) {}

GtkWebWindow::~GtkWebWindow() {
  // Downloads were given the window, the view and the overlay, so they go while those widgets
  // still exist.
  downloads_.reset();
  end_fault_handling();
  if (window_ != nullptr) {
    // Disconnecting comes before gtk_widget_destroy, or the "destroy" handler would run
    // destroyed() from inside the destructor, where shared_from_this() throws because no owner is
    // left.
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(content_, this);
    gtk_widget_destroy(window_);
  }
  // This is the reference taken in build(), separate from the one the view holds. It is released
  // here on both paths, as destroyed() leaves content_ set.
  if (content_ != nullptr) g_object_unref(content_);
}

void GtkWebWindow::build(GtkBackend& backend, const WindowOptions& options) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_set_title(w, core_.title.c_str());
  gtk_window_set_default_size(w, px(options.inner_size.width), px(options.inner_size.height));
  // Seeded with the requested size, so geometry() has an answer before the first report, and a
  // first configure-event of the same size emits no resize.
  size_ = normal_size_ = options.inner_size;
  gtk_window_set_resizable(w, options.resizable);
  gtk_window_set_decorated(w, options.decorations);
  if (options.position) {
    gtk_window_move(w, px(options.position->x), px(options.position->y));
    position_ = normal_position_ = *options.position;
  }
  if (options.icon) {
    // A window's own icon is used alone; the application's other sizes accompany only the default
    // icon.
    set_window_icons(w, *options.icon, {});
  } else {
    set_window_icons(w, host_.app_config().default_window_icon,
                     host_.app_config().window_icon_other_sizes);
  }
  if (options.maximized) gtk_window_maximize(w);
  if (options.fullscreen) gtk_window_fullscreen(w);

  // The content manager and the settings exist before the view because they are handed to it at
  // construction; the manager cannot be swapped afterwards.
  content_ = webkit_user_content_manager_new();
  // The page starts with its final settings, so none changes after the web process has it.
  ObjectPtr<WebKitSettings> settings(webkit_settings_new());
  if (auto policy = backend.acceleration_policy()) {
    webkit_settings_set_hardware_acceleration_policy(settings.get(), *policy);
  }
  turn_off_speculative_connections(settings.get());
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", backend.context(),
                                       "settings", settings.get(), "user-content-manager", content_,
                                       nullptr));
  overlay_ = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay_), GTK_WIDGET(view_));
  gtk_container_add(GTK_CONTAINER(window_), overlay_);
  apply_minimum_size();
  // Only the children are shown here. The window itself stays hidden until open() or show()
  // decides otherwise.
  gtk_widget_show(GTK_WIDGET(view_));
  gtk_widget_show(overlay_);
  note_user_input_on(GTK_WIDGET(view_));
  report_pointer_leaving(GTK_WIDGET(view_));
  follow_window_visibility(window_, GTK_WIDGET(view_));
  refuse_foreign_challenges(view_);
  downloads_ = std::make_unique<Downloads>(w, view_, GTK_OVERLAY(overlay_));
  build_fault_handling();

  connect_window_signals();
  connect_navigation_signals();
  connect_key_signals();
  connect_fullscreen_signals();
  connect_context_menu_signals();
  connect_permission_signals();
  connect_script_dialog_signals();
  connect_print_signals();
  apply_remembered_zoom();
  install_bridge();
  if (!options.main_frame_rules.empty()) {
    // Set before compiling starts, so a callback that ran at once would still leave it false. The
    // weak pointer lets the window close during compilation without being kept alive or touched.
    rules_pending_ = true;
    std::weak_ptr<GtkWebWindow> weak = weak_from_this();
    compile_main_frame_rules(backend.filter_store(), options.main_frame_rules,
                             [weak](WebKitUserContentFilter* filter) {
                               if (auto self = weak.lock(); self && self->alive())
                                 self->main_frame_rules_ready(filter);
                             });
  }
}

void GtkWebWindow::main_frame_rules_ready(WebKitUserContentFilter* filter) {
  if (filter != nullptr) webkit_user_content_manager_add_filter(content_, filter);
  // Without the rules the hook still refuses; only the request of a page's own navigation to a
  // refused host would go out again.
  rules_pending_ = false;
  // The slot is emptied before loading. The gate was already passed in navigate(), so load() is
  // called directly and the gate is not asked twice.
  if (auto url = std::exchange(pending_load_, std::nullopt)) load(*url);
}

void GtkWebWindow::connect_window_signals() {
  g_signal_connect(window_, "delete-event",
                   as_callback(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                     auto* window = static_cast<GtkWebWindow*>(self);
                     // What is open goes first (as if dismissed), so nothing holds the close.
                     window->dismiss_dialogs();
                     // TRUE stops GTK from destroying the window while the page is being asked,
                     // and no close_requested goes out. FALSE lets the default handler destroy it,
                     // which leads to destroyed().
                     if (window->ask_page_before_closing()) return TRUE;
                     window->core_.events.emit(WindowEventKind::close_requested);
                     return FALSE;
                   }),
                   this);
  g_signal_connect(window_, "destroy", as_callback(+[](GtkWidget*, gpointer self) {
                     static_cast<GtkWebWindow*>(self)->destroyed();
                   }),
                   this);
  g_signal_connect(
      window_, "configure-event",
      as_callback(+[](GtkWidget* widget, GdkEventConfigure*, gpointer data) -> gboolean {
        auto* self = static_cast<GtkWebWindow*>(data);
        int x = 0, y = 0, width = 0, height = 0;
        gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
        gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
        LogicalPosition position{double(x), double(y)};
        LogicalSize size{double(width), double(height)};
        // Both values are compared and stored before either event goes out, so a listener that
        // calls geometry() sees the new bounds. Going from 100,100 at 800x600 to 120,100 at the
        // same size emits moved only; a report with nothing changed emits nothing.
        bool moved = position != self->position_;
        bool resized = size != self->size_;
        self->position_ = position;
        self->size_ = size;
        if (moved) self->core_.events.emit(WindowEventKind::moved);
        if (resized) self->core_.events.emit(WindowEventKind::resized);
        if (moved || resized) self->apply_minimum_size();  // another monitor, a known frame
        return FALSE;
      }),
      this);
  g_signal_connect(
      window_, "window-state-event",
      as_callback(+[](GtkWidget*, GdkEventWindowState* event, gpointer data) -> gboolean {
        auto* self = static_cast<GtkWebWindow*>(data);
        // Stored before the event, so listeners read the new state through geometry().
        self->state_flags_ = event->new_window_state;
        self->core_.events.emit(WindowEventKind::state_changed);
        return FALSE;
      }),
      this);
}

void GtkWebWindow::destroyed() {
  auto self = shared_from_this();  // outlives the removal from the application below
  // Listeners hear of the end while the widget pointers are still set; the host is told last, once
  // alive() is already false.
  core_.events.window_destroyed();
  downloads_.reset();
  end_fault_handling();
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(content_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  // Clearing the pointer also makes the destructor skip its widget teardown, which GTK is doing
  // now.
  window_ = nullptr;
  view_ = nullptr;
  host_.window_destroyed(this);
}

Result<void> GtkWebWindow::open(const Url& first_url) {
  // The opening state is advanced first and says whether this window should appear and take focus.
  // The load starts before the window is shown.
  const WindowOpening::Start start = core_.opening.open();
  Result<void> loading = navigate(first_url);
  if (start.show) {
    gtk_widget_show(window_);
    if (start.focus) {
      gtk_widget_grab_focus(GTK_WIDGET(view_));
      gtk_window_present_with_time(GTK_WINDOW(window_), current_time(window_));
    }
  }
  // A refused first URL leaves an empty window; that is the hook's decision, not an error.
  (void)loading;
  return ok();
}

Result<void> GtkWebWindow::navigate(const Url& url) {
  // A refusal returns before anything changes: the retry target and any waiting load stay as they
  // were.
  if (!core_.gate.begin_own_load(url))
    return Error{"navigation refused: " + std::string(url.get_href())};
  std::string href(url.get_href());
  retry_target_.reset();  // set again by the offline notice that this load may be
  // No page loads before the rules are in: the first one could send its top frame anywhere.
  if (rules_pending_) {
    // There is one slot, so the latest request wins: navigating to A and then B while the rules
    // compile loads only B. The caller gets success although nothing has been requested yet.
    pending_load_ = std::move(href);
    return ok();
  }
  load(href);
  return ok();
}

void GtkWebWindow::reload_page(bool bypass_cache) {
  if (showing_start_page_) {
    const char* uri = webkit_web_view_get_uri(view_);
    if (auto url = parse_url(uri != nullptr ? uri : "")) {
      // navigate() clears the retry target, so it is copied first and put back only if the load
      // was accepted. An address that does not parse falls through to the engine's ordinary
      // reload.
      auto retry = retry_target_;
      if (navigate(*url)) retry_target_ = std::move(retry);
      return;
    }
  }
  if (bypass_cache) {
    webkit_web_view_reload_bypass_cache(view_);
  } else {
    webkit_web_view_reload(view_);
  }
}

void GtkWebWindow::load(const std::string& href) {
  webkit_web_view_load_uri(view_, href.c_str());
  // The watch is given the same address the engine was just asked to load.
  watch_navigation(href);
}

Result<void> GtkWebWindow::unminimize() {
  gtk_window_deiconify(GTK_WINDOW(window_));
  return ok();
}

Result<void> GtkWebWindow::minimize() {
  gtk_window_iconify(GTK_WINDOW(window_));
  return ok();
}

Result<void> GtkWebWindow::set_focus() {
  // The opening state may decline, depending on whether the window is visible now; the call then
  // succeeds without presenting anything.
  if (!core_.opening.focus(gtk_widget_get_visible(window_) != FALSE)) return ok();
  use_activation_token(GTK_WINDOW(window_));
  gtk_window_present_with_time(GTK_WINDOW(window_), current_time(window_));
  return ok();
}

Result<void> GtkWebWindow::maximize() {
  gtk_window_maximize(GTK_WINDOW(window_));
  return ok();
}

Result<void> GtkWebWindow::unmaximize() {
  gtk_window_unmaximize(GTK_WINDOW(window_));
  return ok();
}

Result<void> GtkWebWindow::show() {
  // The opening state is told first and decides whether the widget changes now; hide() works the
  // same way.
  if (core_.opening.show()) gtk_widget_show(window_);
  return ok();
}

Result<void> GtkWebWindow::hide() {
  if (core_.opening.hide()) gtk_widget_hide(window_);
  return ok();
}

Result<void> GtkWebWindow::close() {
  // Noted before the request, because gtk_window_close leads to the same delete-event handler as a
  // close by the user.
  core_.close.program_closes();
  gtk_window_close(GTK_WINDOW(window_));
  return ok();
}

Result<void> GtkWebWindow::set_fullscreen(bool on) {
  if (on) {
    gtk_window_fullscreen(GTK_WINDOW(window_));
  } else {
    gtk_window_unfullscreen(GTK_WINDOW(window_));
  }
  return ok();
}

Result<void> GtkWebWindow::set_decorations(bool on) {
  gtk_window_set_decorated(GTK_WINDOW(window_), on);
  return ok();
}

Result<void> GtkWebWindow::set_inner_size(LogicalSize size) {
  if (size.width < 1 || size.height < 1) return Error{"a window size must be positive"};
  // An unopened window has no reports to rely on, so the default size and the cached size are set
  // here as well. Once opened, size_ waits for the configure-event.
  if (!core_.opening.opened())
    gtk_window_set_default_size(GTK_WINDOW(window_), px(size.width), px(size.height));
  gtk_window_resize(GTK_WINDOW(window_), px(size.width), px(size.height));
  // If an opened window is maximized with a normal size of 800x600, asking for 1000x700 leaves the
  // normal size at 800x600.
  if ((state_flags_ & kOutsideNormal) == 0 || !core_.opening.opened()) normal_size_ = size;
  if (!core_.opening.opened()) size_ = size;
  return ok();
}

Result<void> GtkWebWindow::set_position(LogicalPosition position) {
  gtk_window_move(GTK_WINDOW(window_), px(position.x), px(position.y));
  // The same rule as for the size: a move of an opened window outside its normal state does not
  // alter the normal position, and position_ follows from the report.
  if ((state_flags_ & kOutsideNormal) == 0 || !core_.opening.opened()) normal_position_ = position;
  if (!core_.opening.opened()) position_ = position;
  return ok();
}

Result<void> GtkWebWindow::set_title(const std::string& title) {
  core_.title = title;
  gtk_window_set_title(GTK_WINDOW(window_), core_.title.c_str());
  return ok();
}

Result<WindowGeometry> GtkWebWindow::geometry() const {
  WindowGeometry g;
  GtkWindow* w = GTK_WINDOW(window_);
  g.position = position_;
  g.inner_size = size_;
  g.normal_position = normal_position_;
  g.normal_inner_size = normal_size_;
  g.position_known = positions_known(window_);
  if (!core_.opening.opened()) {
    // Not mapped yet: what was asked for is what will be.
    g.maximized = gtk_window_is_maximized(w);
  } else {
    g.maximized = (state_flags_ & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  }
  g.minimized = (state_flags_ & GDK_WINDOW_STATE_ICONIFIED) != 0;
  g.fullscreen = (state_flags_ & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  g.fullscreen_by_page = g.fullscreen && page_fullscreen_;
  // While the page holds full screen, the earlier maximized state is reported. A maximized window
  // whose page goes full screen therefore still reads as maximized.
  if (g.fullscreen_by_page) g.maximized = maximized_before_page_fullscreen_;
  g.visible = core_.opening.visible(gtk_widget_get_visible(window_) != FALSE);
  g.decorated = gtk_window_get_decorated(w) != FALSE;
  return g;
}

Result<std::string> GtkWebWindow::current_url() const {
  // The view has no address before its first load; that gives an empty string, not an error.
  const char* uri = webkit_web_view_get_uri(view_);
  return std::string(uri != nullptr ? uri : "");
}

std::vector<Rect> GtkWebWindow::monitors() const {
  std::vector<Rect> out;
  GdkDisplay* display = gtk_widget_get_display(window_);
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkRectangle area{};
    // The work area leaves out panels and docks, so a monitor's rectangle can be smaller than its
    // resolution.
    gdk_monitor_get_workarea(gdk_display_get_monitor(display, i), &area);
    out.push_back(Rect{double(area.x), double(area.y), double(area.width), double(area.height)});
  }
  return out;
}

Result<void> GtkWebWindow::add_init_script(const std::string& source) {
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, script);
  // The manager keeps its own reference, so the one from creation is dropped here.
  webkit_user_script_unref(script);
  return ok();
}

}  // namespace shell::gtk
