#include "stopped_page_panel.h"

#include "colours.h"

#include "win32/utf16.h"
#include "window_proc.h"

namespace shell::win32 {
namespace {

constexpr wchar_t kPanelClass[] = L"OrvaneTraderStoppedPage";
constexpr int kButtonId = 1;
// The start page's colours, so the panel looks like the client's own.
constexpr COLORREF kBackground = kStartPageBackground;
constexpr COLORREF kText = RGB(0xF4, 0xF5, 0xF7);

bool register_panel_class() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcW;  // replaced per panel once it exists
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kPanelClass;
    return ::RegisterClassExW(&wc) != 0;
  }();
  return registered;
}

int scaled(int pixels, UINT dpi) { return ::MulDiv(pixels, dpi == 0 ? 96 : dpi, 96); }

}  // namespace

StoppedPagePanel::StoppedPagePanel(HWND parent, const std::string& product,
                                   std::function<void()> reload)
    : parent_(parent),
      headline_(L"This page stopped working"),
      detail_(to_utf16(product.empty() ? std::string("The window") : product) +
              L" stopped the page because it kept failing. Reload it to continue."),
      reload_(std::move(reload)) {
  if (!register_panel_class()) return;
  background_ = ::CreateSolidBrush(kBackground);
  panel_ = ::CreateWindowExW(0, kPanelClass, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, parent_,
                             nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (panel_ == nullptr) return;
  attach_window_proc(panel_, this);
  button_ = ::CreateWindowExW(0, L"BUTTON", L"Reload",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
                              panel_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonId)),
                              ::GetModuleHandleW(nullptr), nullptr);
  make_fonts();
}

StoppedPagePanel::~StoppedPagePanel() {
  // Gone already when the parent was destroyed first.
  if (panel_ != nullptr && ::IsWindow(panel_)) {
    detach_window_proc(panel_);
    ::DestroyWindow(panel_);
  }
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(headline_font_), static_cast<HGDIOBJ>(text_font_),
                    static_cast<HGDIOBJ>(background_)}) {
    if (o != nullptr) ::DeleteObject(o);
  }
}

void StoppedPagePanel::make_fonts() {
  for (HFONT* f : {&headline_font_, &text_font_}) {
    if (*f != nullptr) ::DeleteObject(*f);
  }
  const UINT dpi = ::GetDpiForWindow(parent_);
  headline_font_ = ::CreateFontW(-scaled(26, dpi), 0, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
  text_font_ = ::CreateFontW(-scaled(15, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
  if (button_ != nullptr) ::SendMessageW(button_, WM_SETFONT, WPARAM(text_font_), TRUE);
}

void StoppedPagePanel::show() {
  if (panel_ == nullptr) return;
  make_fonts();  // the window may have moved to a monitor of another scale
  fit();
  ::ShowWindow(panel_, SW_SHOW);
  ::SetWindowPos(panel_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetFocus(button_);
}

void StoppedPagePanel::hide() {
  if (panel_ != nullptr) ::ShowWindow(panel_, SW_HIDE);
}

bool StoppedPagePanel::shown() const { return panel_ != nullptr && ::IsWindowVisible(panel_); }

void StoppedPagePanel::fit() {
  if (panel_ == nullptr) return;
  RECT client{};
  ::GetClientRect(parent_, &client);
  ::MoveWindow(panel_, 0, 0, client.right, client.bottom, TRUE);
  // The button below the two lines of text, centred.
  const UINT dpi = ::GetDpiForWindow(parent_);
  const int width = scaled(120, dpi), height = scaled(38, dpi);
  ::MoveWindow(button_, (client.right - width) / 2, client.bottom / 2 + scaled(40, dpi), width,
               height, TRUE);
}

void StoppedPagePanel::paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(panel_, &ps);
  RECT client{};
  ::GetClientRect(panel_, &client);
  ::FillRect(dc, &client, background_);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, kText);
  const UINT dpi = ::GetDpiForWindow(parent_);
  const int middle = client.bottom / 2;
  RECT headline{client.left, middle - scaled(60, dpi), client.right, middle - scaled(20, dpi)};
  HGDIOBJ old = ::SelectObject(dc, headline_font_);
  ::DrawTextW(dc, headline_.c_str(), -1, &headline, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  RECT detail{client.left + scaled(24, dpi), middle - scaled(10, dpi),
              client.right - scaled(24, dpi), middle + scaled(30, dpi)};
  ::SelectObject(dc, text_font_);
  ::DrawTextW(dc, detail_.c_str(), -1, &detail, DT_CENTER | DT_WORDBREAK);
  ::SelectObject(dc, old);
  ::EndPaint(panel_, &ps);
}

LRESULT StoppedPagePanel::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_COMMAND:
      if (LOWORD(wp) == kButtonId && HIWORD(wp) == BN_CLICKED) {
        if (reload_) reload_();
        return 0;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(panel_, msg, wp, lp);
}

}  // namespace shell::win32
