#include "webview2_window.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "../src/backend_host.h"
#include "../src/minimum_size.h"
#include "builtin_host.h"
#include "colours.h"
#include "desktop_identity.h"
#include "downloads.h"
#include "session_end.h"
#include "webview2_backend.h"
#include "win32/system_error.h"
#include "win32/utf16.h"
#include "window_proc.h"

namespace shell::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"OrvaneTraderWindow";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = 0;

int px(double logical, double scale) { return static_cast<int>(std::lround(logical * scale)); }

bool register_window_class() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcW;  // replaced per window at WM_NCCREATE
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // The start page's colour until the web view paints: no white flash before a dark page.
    wc.hbrBackground = ::CreateSolidBrush(kStartPageBackground);
    // The executable's icon group 32512 until the window's own is set.
    wc.hIcon = ::LoadIconW(wc.hInstance, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = kWindowClass;
    return ::RegisterClassExW(&wc) != 0;
  }();
  return registered;
}

// The frame's extra size around a client area at `dpi`.
SIZE frame_extra(DWORD style, UINT dpi) {
  RECT r{0, 0, 0, 0};
  ::AdjustWindowRectExForDpi(&r, style, FALSE, kExStyle, dpi);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// A placement's normal bounds are in workspace coordinates, which leave out a taskbar at the top
// or left of the monitor: what to add to them for screen coordinates.
POINT workspace_origin(const RECT& normal) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfoW(::MonitorFromRect(&normal, MONITOR_DEFAULTTONEAREST), &monitor)) {
    return POINT{0, 0};
  }
  return POINT{monitor.rcWork.left - monitor.rcMonitor.left,
               monitor.rcWork.top - monitor.rcMonitor.top};
}

}  // namespace

Result<std::shared_ptr<WindowImpl>> WebView2Window::create(BackendHost& host,
                                                           WebView2Backend& backend,
                                                           const WindowOptions& options) {
  auto window = std::make_shared<WebView2Window>(host, options);
  if (Result<void> built = window->build(backend, options); !built) return built.error();
  return std::shared_ptr<WindowImpl>(window);
}

WebView2Window::WebView2Window(BackendHost& host, const WindowOptions& options)
    : host_(host),
      core_(host, options),
      maximize_on_open_(options.maximized),
      own_origin_(options.own_origin) {}

WebView2Window::~WebView2Window() {
  if (controller_) controller_->Close();
  if (hwnd_ != nullptr) {
    detach_window_proc(hwnd_);
    ::DestroyWindow(hwnd_);
  }
  if (icon_ != nullptr) ::DestroyIcon(icon_);
}

Result<void> WebView2Window::build(WebView2Backend& backend, const WindowOptions& options) {
  if (!register_window_class()) return Error{"cannot register the window class"};
  DWORD style = kStyle;
  if (!options.resizable) style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  if (!options.decorations) style &= ~(WS_CAPTION | WS_THICKFRAME);
  const std::wstring title = to_utf16(core_.title);
  // Created at the system's place and default size, then sized for the monitor it is on.
  hwnd_ = ::CreateWindowExW(kExStyle, kWindowClass, title.c_str(), style, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                            ::GetModuleHandleW(nullptr), nullptr);
  if (hwnd_ == nullptr) {
    return Error{"the window could not be created: " + system_error_text(::GetLastError())};
  }
  attach_window_proc(hwnd_, this);
  apply_colour_scheme();  // the title bar, before the window is first shown
  if (options.position) {
    (void)set_position(*options.position);
  }
  (void)set_inner_size(options.inner_size);

  const RgbaImage& image = options.icon ? *options.icon : host_.app_config().default_window_icon;
  icon_ = icon_of(image);
  if (icon_ != nullptr) {
    ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  }
  if (options.fullscreen) (void)set_fullscreen(true);
  backend_ = &backend;
  environment_ = ComPtr(backend.environment());
  Result<void> created = create_controller(backend.environment());
  if (created) subscribe_browser_exit();
  return created;
}

Result<void> WebView2Window::create_controller(ICoreWebView2Environment* environment) {
  bool answered = false;
  HRESULT result = E_FAIL;
  auto done = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [this, &answered, &result](HRESULT hr, ICoreWebView2Controller* controller) -> HRESULT {
        answered = true;
        result = hr;
        if (SUCCEEDED(hr) && controller != nullptr) controller_ = ComPtr(controller);
        return S_OK;
      });
  HRESULT started = begin_controller(environment, done.get());
  if (FAILED(started)) result = started;
  // The window is handed out ready for open(): wait here for the engine's answer.
  MSG msg;
  while (SUCCEEDED(started) && !answered && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  if (!controller_) {
    return Error{"the web view could not be created: " + system_error_text(result)};
  }
  if (FAILED(controller_->get_CoreWebView2(view_.put())) || !view_) {
    return Error{"the web view could not be created"};
  }
  page_ran_ = false;
  configure_web_view();
  fit_controller();
  return ok();
}

void WebView2Window::configure_web_view() {
  set_start_background();
  apply_colour_scheme();
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(view_->get_Settings(settings.put())) && settings) {
    // Pages reach the program only through the bridge's messages.
    settings->put_AreHostObjectsAllowed(FALSE);
    settings->put_IsWebMessageEnabled(TRUE);
    settings->put_AreDevToolsEnabled(developer_tools_enabled() ? TRUE : FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
  }
  serve_builtin_content(environment_.get());
  connect_navigation_events();
  install_bridge();
  connect_downloads();
  connect_authentication();
  connect_permissions();
  connect_keys(settings.get());
  connect_context_menu();
  connect_page_fullscreen();
  connect_script_dialogs(settings.get());
  for (const std::string& script : init_scripts_) (void)add_document_script(script);
}

double WebView2Window::scale() const {
  const UINT dpi = hwnd_ != nullptr ? ::GetDpiForWindow(hwnd_) : 0;
  return dpi == 0 ? 1.0 : dpi / 96.0;
}

bool WebView2Window::web_view_should_show() const {
  return hwnd_ != nullptr && !::IsIconic(hwnd_) && !(stopped_panel_ && stopped_panel_->shown());
}

void WebView2Window::show_web_view_as_due() {
  // The IDL (IsVisible): "developers should set the `IsVisible` property of the WebView to
  // `FALSE` when the app window is minimized and back to `TRUE` when the app window is restored"
  // (WM_SIZE's SIZE_MINIMIZED and SIZE_RESTORED).
  if (!controller_) return;
  const BOOL want = web_view_should_show() ? TRUE : FALSE;
  BOOL now = TRUE;
  if (SUCCEEDED(controller_->get_IsVisible(&now)) && now == want) return;
  controller_->put_IsVisible(want);
}

void WebView2Window::fit_controller() {
  if (!controller_) return;
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  controller_->put_Bounds(client);
}

LRESULT WebView2Window::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_GETMINMAXINFO: {
      if (core_.min_size) {
        // The minimum is for the client area, in logical pixels of this monitor.
        const UINT dpi = ::GetDpiForWindow(hwnd_);
        const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_STYLE));
        const SIZE extra = frame_extra(style, dpi);
        const double scale = dpi / 96.0;
        // Lowered to what fits the monitor's work area: 1000 x 640 at 200 % is larger than a
        // 1920 x 1080 screen, and a minimum past the screen pushes even the maximized window
        // beyond it.
        LogicalSize minimum = *core_.min_size;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        const bool known =
            ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
        const LONG work_w = monitor.rcWork.right - monitor.rcWork.left;
        const LONG work_h = monitor.rcWork.bottom - monitor.rcWork.top;
        if (known) {
          minimum = clamp_minimum_to_work_area(
              minimum,
              Rect{monitor.rcWork.left / scale, monitor.rcWork.top / scale, work_w / scale,
                   work_h / scale},
              LogicalSize{extra.cx / scale, extra.cy / scale});
        }
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMinTrackSize.x = px(minimum.width, scale) + extra.cx;
        info->ptMinTrackSize.y = px(minimum.height, scale) + extra.cy;
        if (known) {  // rounding of the logical sizes never takes it past the work area
          info->ptMinTrackSize.x = std::min<LONG>(info->ptMinTrackSize.x, work_w);
          info->ptMinTrackSize.y = std::min<LONG>(info->ptMinTrackSize.y, work_h);
        }
      }
      return 0;
    }
    case WM_SIZE:
      fit_controller();
      show_web_view_as_due();
      if (stopped_panel_) stopped_panel_->fit();
      if (downloads_) downloads_->fit();
      core_.events.emit(WindowEventKind::resized);
      core_.events.emit(WindowEventKind::state_changed);
      return 0;
    case WM_MOVE:
      if (controller_) controller_->NotifyParentWindowPositionChanged();
      core_.events.emit(WindowEventKind::moved);
      return 0;
    case WM_DPICHANGED: {
      // The system's suggestion keeps the window's logical size on the new monitor.
      const auto* r = reinterpret_cast<const RECT*>(lp);
      ::SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      fit_controller();
      return 0;
    }
    case WM_SETFOCUS:
      if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;  // nothing to ask the user: the state is written at the end
    case WM_ENDSESSION:
      // The session ends when this returns (wParam FALSE: another program refused, it goes on).
      if (wp != FALSE) end_session(host_);
      return 0;
    case WM_SETTINGCHANGE:
      if (is_colour_setting_change(lp)) apply_colour_scheme();
      return ::DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_TIMER:
      if (on_fault_timer(static_cast<UINT_PTR>(wp))) return 0;
      return ::DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_CLOSE:
      // Never held back by the page: its open dialog is answered as dismissed and goes with
      // the window (this may run inside that dialog's own loop).
      dismiss_script_dialogs();
      core_.events.emit(WindowEventKind::close_requested);
      ::DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      destroyed();
      return 0;
    default:
      return ::DefWindowProcW(hwnd_, msg, wp, lp);
  }
}

std::pair<LogicalPosition, LogicalSize> WebView2Window::normal_bounds() const {
  // The system's own account, kept across maximize and minimize; full screen is ours, and its
  // account is the placement taken before it.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
  if (before_fullscreen_) {
    std::tie(style, placement) = *before_fullscreen_;
  } else {
    ::GetWindowPlacement(hwnd_, &placement);
  }
  RECT r = placement.rcNormalPosition;
  const POINT origin = workspace_origin(r);
  ::OffsetRect(&r, origin.x, origin.y);
  const UINT dpi = ::GetDpiForWindow(hwnd_);
  const double s = dpi == 0 ? 1.0 : dpi / 96.0;
  const SIZE extra = frame_extra(static_cast<DWORD>(style), dpi == 0 ? 96 : dpi);
  return {LogicalPosition{r.left / s, r.top / s},
          LogicalSize{(r.right - r.left - extra.cx) / s, (r.bottom - r.top - extra.cy) / s}};
}

void WebView2Window::destroyed() {
  auto self = shared_from_this();                // outlives the removal from the application below
  dismiss_script_dialogs();                      // answered while the engine is still there
  if (downloads_) downloads_->window_closing();  // a download still in its save dialog
  core_.events.window_destroyed();
  if (controller_) controller_->Close();
  controller_.reset();
  view_.reset();
  stopped_panel_.reset();
  detach_window_proc(hwnd_);
  hwnd_ = nullptr;
  host_.window_destroyed(this);
}

Result<void> WebView2Window::open(const Url& first_url) {
  const WindowOpening::Start start = core_.opening.open();
  if (start.show) {
    ::ShowWindow(hwnd_, maximize_on_open_ ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    if (start.focus) ::SetForegroundWindow(hwnd_);
  } else if (maximize_on_open_) {
    // Hidden, but maximized when it is shown.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(hwnd_, &placement);
    placement.showCmd = SW_HIDE;
    placement.flags |= WPF_RESTORETOMAXIMIZED;
    ::SetWindowPlacement(hwnd_, &placement);
  }
  fit_controller();
  // A refused first URL leaves an empty window; that is the hook's decision, not an error.
  (void)navigate(first_url);
  return ok();
}

Result<void> WebView2Window::navigate(const Url& url) {
  if (!view_) return Error{"the window is gone"};
  // Built-in content is served at http://app.localhost/ here.
  Url target = to_builtin_host_url(url);
  retry_target_.reset();  // set again by the offline notice that this load may be
  if (!core_.gate.begin_own_load(target))
    return Error{"navigation refused: " + std::string(url.get_href())};
  const std::string href(target.get_href());
  own_start_ = href;
  HRESULT hr = view_->Navigate(to_utf16(href).c_str());
  if (FAILED(hr)) {
    own_start_.reset();
    return Error{"cannot navigate: " + system_error_text(hr)};
  }
  // Watched once this web view has loaded a document: a new engine's first load may take long
  // on a cold start, and reloading then would only start it over.
  if (page_ran_) watch_navigation(href);
  return ok();
}

Result<void> WebView2Window::unminimize() {
  if (::IsIconic(hwnd_)) ::ShowWindow(hwnd_, SW_RESTORE);
  return ok();
}

Result<void> WebView2Window::minimize() {
  ::ShowWindow(hwnd_, SW_MINIMIZE);
  return ok();
}

Result<void> WebView2Window::set_focus() {
  if (!core_.opening.focus(::IsWindowVisible(hwnd_) != FALSE)) return ok();
  // Allowed when the launch that handed over called AllowSetForegroundWindow for us; otherwise
  // the system flashes the taskbar button instead.
  ::SetForegroundWindow(hwnd_);
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  return ok();
}

Result<void> WebView2Window::maximize() {
  if (!core_.opening.opened()) {
    maximize_on_open_ = true;
    return ok();
  }
  ::ShowWindow(hwnd_, SW_MAXIMIZE);
  return ok();
}

Result<void> WebView2Window::unmaximize() {
  if (!core_.opening.opened()) {
    maximize_on_open_ = false;
    return ok();
  }
  if (::IsZoomed(hwnd_)) ::ShowWindow(hwnd_, SW_RESTORE);
  return ok();
}

Result<void> WebView2Window::show() {
  if (core_.opening.show()) ::ShowWindow(hwnd_, SW_SHOW);
  return ok();
}

Result<void> WebView2Window::hide() {
  if (core_.opening.hide()) ::ShowWindow(hwnd_, SW_HIDE);
  return ok();
}

Result<void> WebView2Window::close() {
  ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
  return ok();
}

void WebView2Window::close_now() {
  if (hwnd_ != nullptr) ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

Result<void> WebView2Window::set_fullscreen(bool on) {
  if (!on) page_fullscreen_ = false;
  if (on == before_fullscreen_.has_value()) return ok();
  if (on) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(hwnd_, &placement);
    before_fullscreen_.emplace(::GetWindowLongPtrW(hwnd_, GWL_STYLE), placement);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &info);
    const LONG_PTR style = before_fullscreen_->first & ~LONG_PTR(WS_OVERLAPPEDWINDOW);
    ::SetWindowLongPtrW(hwnd_, GWL_STYLE, style | WS_POPUP | (style & WS_VISIBLE));
    const RECT& m = info.rcMonitor;
    ::SetWindowPos(hwnd_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                   SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  } else {
    auto [style, placement] = *before_fullscreen_;
    before_fullscreen_.reset();
    ::SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
    ::SetWindowPlacement(hwnd_, &placement);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
  }
  core_.events.emit(WindowEventKind::state_changed);
  return ok();
}

Result<void> WebView2Window::set_decorations(bool on) {
  LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
  constexpr LONG_PTR kFrame =
      WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  style = on ? (style | kFrame) : (style & ~kFrame);
  ::SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
  ::SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
  return ok();
}

Result<void> WebView2Window::set_inner_size(LogicalSize size) {
  if (size.width < 1 || size.height < 1) return Error{"a window size must be positive"};
  const UINT dpi = ::GetDpiForWindow(hwnd_);
  const double s = dpi == 0 ? 1.0 : dpi / 96.0;
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_STYLE));
  const SIZE extra = frame_extra(style, dpi == 0 ? 96 : dpi);
  const int width = px(size.width, s) + extra.cx;
  const int height = px(size.height, s) + extra.cy;
  if (::IsZoomed(hwnd_) || ::IsIconic(hwnd_)) {
    // Outside the normal state: the normal bounds change, the window shows them on restore.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(hwnd_, &placement);
    placement.rcNormalPosition.right = placement.rcNormalPosition.left + width;
    placement.rcNormalPosition.bottom = placement.rcNormalPosition.top + height;
    ::SetWindowPlacement(hwnd_, &placement);
  } else {
    // The system may give less than asked (never more than the screen): what it gave is the
    // normal size.
    ::SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return ok();
}

Result<void> WebView2Window::set_position(LogicalPosition position) {
  const double s = scale();
  const int x = px(position.x, s), y = px(position.y, s);
  if (::IsZoomed(hwnd_) || ::IsIconic(hwnd_)) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(hwnd_, &placement);
    RECT& r = placement.rcNormalPosition;
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    const POINT origin = workspace_origin(r);
    r = RECT{x - origin.x, y - origin.y, x - origin.x + w, y - origin.y + h};
    ::SetWindowPlacement(hwnd_, &placement);
  } else {
    ::SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return ok();
}

Result<void> WebView2Window::set_title(const std::string& title) {
  core_.title = title;
  ::SetWindowTextW(hwnd_, to_utf16(core_.title).c_str());
  return ok();
}

Result<WindowGeometry> WebView2Window::geometry() const {
  WindowGeometry g;
  const double s = scale();
  RECT frame{}, client{};
  ::GetWindowRect(hwnd_, &frame);
  ::GetClientRect(hwnd_, &client);
  g.position = LogicalPosition{frame.left / s, frame.top / s};
  g.inner_size = LogicalSize{client.right / s, client.bottom / s};
  std::tie(g.normal_position, g.normal_inner_size) = normal_bounds();
  g.maximized = core_.opening.opened() ? ::IsZoomed(hwnd_) != FALSE : maximize_on_open_;
  g.minimized = ::IsIconic(hwnd_) != FALSE;
  g.fullscreen = before_fullscreen_.has_value();
  g.fullscreen_by_page = g.fullscreen && page_fullscreen_;
  if (g.fullscreen_by_page) g.maximized = maximized_before_page_fullscreen_;
  g.visible = core_.opening.visible(::IsWindowVisible(hwnd_) != FALSE);
  // Full screen takes the frame away for a while; the window's own style is the one before.
  const LONG_PTR style =
      before_fullscreen_ ? before_fullscreen_->first : ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
  g.decorated = (style & WS_CAPTION) == WS_CAPTION;
  return g;
}

Result<std::string> WebView2Window::current_url() const {
  if (!view_) return std::string();
  LPWSTR source = nullptr;
  if (FAILED(view_->get_Source(&source))) return std::string();
  return to_utf8(take_co_string(source));
}

std::vector<Rect> WebView2Window::monitors() const {
  // Work areas, in the window's logical pixels like its geometry.
  std::vector<Rect> out;
  ::EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (::GetMonitorInfoW(monitor, &info)) {
          const RECT& w = info.rcWork;
          reinterpret_cast<std::vector<Rect>*>(data)->push_back(Rect{
              double(w.left), double(w.top), double(w.right - w.left), double(w.bottom - w.top)});
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  const double s = scale();
  for (Rect& r : out) r = Rect{r.x / s, r.y / s, r.width / s, r.height / s};
  return out;
}

Result<void> WebView2Window::add_init_script(const std::string& source) {
  init_scripts_.push_back(source);
  return view_ ? add_document_script(source) : ok();
}

Result<void> WebView2Window::add_document_script(const std::string& source) {
  HRESULT hr = view_->AddScriptToExecuteOnDocumentCreated(to_utf16(source).c_str(), nullptr);
  if (FAILED(hr)) return Error{"cannot add the script: " + system_error_text(hr)};
  return ok();
}

}  // namespace shell::win32
