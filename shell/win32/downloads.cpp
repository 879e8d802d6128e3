#include "downloads.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "../src/download_save.h"
#include "../src/main_context.h"
#include "../src/page_origin.h"
#include "download_provenance.h"
#include "newer_interface.h"
#include "owner_input.h"
#include "user_activation.h"
#include "webview2_window.h"
#include "win32/known_folder.h"
#include "win32/utf16.h"

namespace shell::win32 {
namespace {

constexpr unsigned kMaxNumberedNames = 100;
constexpr UINT kResultSeconds = 6;
constexpr UINT_PTR kHideTimer = 1;
constexpr UINT_PTR kCleanupTimer = 2;
constexpr int kCleanupTries = 10;
constexpr wchar_t kBarClass[] = L"OrvaneTraderDownloadBar";
constexpr COLORREF kBackground = RGB(0x15, 0x20, 0x2E);
constexpr COLORREF kText = RGB(0xFF, 0xFF, 0xFF);

int scaled(int pixels, UINT dpi) { return ::MulDiv(pixels, dpi == 0 ? 96 : dpi, 96); }

bool exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ||
         ::GetLastError() != ERROR_FILE_NOT_FOUND;
}

std::wstring token() {
  static std::mt19937 random{std::random_device{}()};
  wchar_t buf[9];
  std::swprintf(buf, 9, L"%08x", static_cast<unsigned>(random()));
  return buf;
}

std::wstring downloads_folder() {
  if (auto folder = known_folder_path(FOLDERID_Downloads)) return *folder;
  if (auto folder = known_folder_path(FOLDERID_Profile)) return *folder;
  return L"";
}

}  // namespace

// The strip at the bottom of the window: one line of text and a progress bar.
class DownloadBar {
 public:
  explicit DownloadBar(HWND parent) : parent_(parent) {
    static const bool registered = [] {
      INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
      ::InitCommonControlsEx(&controls);
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &DownloadBar::window_proc;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
      wc.lpszClassName = kBarClass;
      return ::RegisterClassExW(&wc) != 0;
    }();
    if (!registered) return;
    background_ = ::CreateSolidBrush(kBackground);
    bar_ = ::CreateWindowExW(0, kBarClass, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, parent_,
                             nullptr, ::GetModuleHandleW(nullptr), this);
    label_ = ::CreateWindowExW(0, L"STATIC", L"",
                               WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_PATHELLIPSIS,
                               0, 0, 0, 0, bar_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    progress_ = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, bar_,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(progress_, PBM_SETRANGE32, 0, 1000);
  }
  ~DownloadBar() {
    if (bar_ != nullptr && ::IsWindow(bar_)) {
      ::SetWindowLongPtrW(bar_, GWLP_USERDATA, 0);
      ::DestroyWindow(bar_);
    }
    if (font_ != nullptr) ::DeleteObject(font_);
    if (background_ != nullptr) ::DeleteObject(background_);
  }
  DownloadBar(const DownloadBar&) = delete;
  DownloadBar& operator=(const DownloadBar&) = delete;

  // `fraction` < 0: no progress bar. A result (`busy` false) goes away by itself.
  void show(const std::wstring& text, double fraction, bool busy) {
    if (bar_ == nullptr) return;
    ::SetWindowTextW(label_, text.c_str());
    ::ShowWindow(progress_, fraction >= 0 ? SW_SHOWNA : SW_HIDE);
    if (fraction >= 0) {
      ::SendMessageW(progress_, PBM_SETPOS,
                     static_cast<WPARAM>(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)), 0);
    }
    fit();
    ::ShowWindow(bar_, SW_SHOWNA);
    // Above the web view's own window.
    ::SetWindowPos(bar_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::KillTimer(bar_, kHideTimer);
    if (!busy) ::SetTimer(bar_, kHideTimer, kResultSeconds * 1000, nullptr);
  }

  void fit() {
    if (bar_ == nullptr) return;
    RECT client{};
    ::GetClientRect(parent_, &client);
    const UINT dpi = ::GetDpiForWindow(parent_);
    if (dpi != dpi_) {
      dpi_ = dpi;
      if (font_ != nullptr) ::DeleteObject(font_);
      font_ = ::CreateFontW(-scaled(14, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
      ::SendMessageW(label_, WM_SETFONT, WPARAM(font_), TRUE);
    }
    const int height = scaled(36, dpi), pad = scaled(16, dpi), bar_width = scaled(240, dpi);
    ::MoveWindow(bar_, 0, client.bottom - height, client.right, height, TRUE);
    const bool progress = ::IsWindowVisible(progress_) != FALSE;
    const int text_width = client.right - 2 * pad - (progress ? bar_width + pad : 0);
    ::MoveWindow(label_, pad, 0, std::max(text_width, 0), height, TRUE);
    ::MoveWindow(progress_, client.right - pad - bar_width, (height - scaled(6, dpi)) / 2,
                 bar_width, scaled(6, dpi), TRUE);
  }

  // Files the engine may still hold open: removed as soon as it lets go.
  void remove_later(std::wstring path) {
    if (::DeleteFileW(path.c_str()) || !exists(path)) return;
    leftovers_.push_back({std::move(path), kCleanupTries});
    if (bar_ != nullptr) ::SetTimer(bar_, kCleanupTimer, 1000, nullptr);
  }

 private:
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<DownloadBar*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self != nullptr) {
      switch (msg) {
        case WM_ERASEBKGND: {
          RECT r{};
          ::GetClientRect(hwnd, &r);
          ::FillRect(reinterpret_cast<HDC>(wp), &r, self->background_);
          return 1;
        }
        case WM_CTLCOLORSTATIC:
          ::SetTextColor(reinterpret_cast<HDC>(wp), kText);
          ::SetBkColor(reinterpret_cast<HDC>(wp), kBackground);
          return reinterpret_cast<LRESULT>(self->background_);
        case WM_TIMER:
          if (wp == kHideTimer) {
            ::KillTimer(hwnd, kHideTimer);
            ::ShowWindow(hwnd, SW_HIDE);
          } else if (wp == kCleanupTimer) {
            self->retry_leftovers();
          }
          return 0;
        default:
          break;
      }
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
  }

  void retry_leftovers() {
    std::erase_if(leftovers_, [](auto& f) {
      return ::DeleteFileW(f.first.c_str()) || !exists(f.first) || --f.second <= 0;
    });
    if (leftovers_.empty()) ::KillTimer(bar_, kCleanupTimer);
  }

  HWND parent_;
  HWND bar_ = nullptr;
  HWND label_ = nullptr;
  HWND progress_ = nullptr;
  HFONT font_ = nullptr;
  HBRUSH background_ = nullptr;
  UINT dpi_ = 0;
  std::vector<std::pair<std::wstring, int>> leftovers_;
};

struct Downloads::Transfer {
  ComPtr<ICoreWebView2DownloadStartingEventArgs> args;
  ComPtr<ICoreWebView2Deferral> deferral;
  ComPtr<ICoreWebView2DownloadOperation> operation;
  EventRegistrationToken state_token{}, bytes_token{};
  std::wstring name;          // as offered, then as chosen
  std::wstring final_path;    // chosen in the dialog
  std::wstring partial_path;  // what the engine writes
  bool replace = false;       // the user confirmed replacing an existing file
  bool done = false;
  bool lost = false;  // its engine or window ended: its objects are not to be called again
};

Downloads::Downloads(HWND window) : window_(window), bar_(std::make_unique<DownloadBar>(window)) {}

Downloads::~Downloads() {
  *alive_ = false;
  for (auto& t : transfers_) {
    if (t->done || t->lost || !t->operation) continue;
    t->operation->remove_StateChanged(t->state_token);
    t->operation->remove_BytesReceivedChanged(t->bytes_token);
    if (!t->partial_path.empty()) {
      (void)t->operation->Cancel();
      ::DeleteFileW(t->partial_path.c_str());
    }
  }
}

void Downloads::fit() { bar_->fit(); }

void Downloads::window_closing() {
  // A download still in its save dialog is cancelled, never left waiting on the dialog.
  for (auto& t : transfers_) {
    if (t->done || !t->args) continue;
    t->done = t->lost = true;
    t->args->put_Cancel(TRUE);
    t->deferral->Complete();
  }
}

void Downloads::engine_ended() {
  for (auto& t : transfers_) {
    if (t->done) continue;
    t->done = t->lost = true;
    if (t->args) continue;  // still in the save dialog: nothing written yet
    bar_->remove_later(t->partial_path);
    bar_->show(to_utf16(download_status_failed(to_utf8(t->name))), -1, false);
  }
}

void Downloads::starting(ICoreWebView2DownloadStartingEventArgs* args,
                         const DownloadRequest& request, std::uint64_t input) {
  const bool fresh = request.fresh_user_input && input != 0 && input != spent_input_;
  if (!download_may_start({request.main_frame, request.page_allowed, fresh})) {
    // Refused before it has a file (IDL: "If canceled, the download save dialog is not
    // displayed"), so nothing is written.
    args->put_Cancel(TRUE);
    return;
  }
  spent_input_ = input;
  auto t = std::make_shared<Transfer>();
  t->args = ComPtr(args);
  if (FAILED(args->get_DownloadOperation(t->operation.put())) || !t->operation ||
      FAILED(args->GetDeferral(t->deferral.put())) || !t->deferral) {
    args->put_Cancel(TRUE);
    return;
  }
  // Our own bar and dialog instead of the engine's.
  args->put_Handled(TRUE);
  LPWSTR suggested = nullptr;
  const std::wstring engine_path =
      SUCCEEDED(args->get_ResultFilePath(&suggested)) ? take_co_string(suggested) : L"";
  t->name =
      to_utf16(offered_file_name(to_utf8(std::filesystem::path(engine_path).filename().wstring())));
  transfers_.push_back(t);
  // The dialog runs a loop of its own: not inside the engine's event.
  std::weak_ptr<bool> alive = alive_;
  post_to_default_context([this, alive, t] {
    if (alive.expired()) return;
    ask_destination(t);
  });
}

void Downloads::ask_destination(const std::shared_ptr<Transfer>& t) {
  std::vector<wchar_t> file(32768, L'\0');
  std::copy(t->name.begin(), t->name.begin() + std::min<std::size_t>(t->name.size(), 255),
            file.begin());
  const std::wstring folder = downloads_folder();
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = window_;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = L"Save As";
  // Replacing a file is the user's answer in the dialog, and the only way one is replaced.
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
              OFN_NOREADONLYRETURN | OFN_HIDEREADONLY | OFN_DONTADDTORECENT;
  std::weak_ptr<bool> alive = alive_;
  enable_owner_under_dialog(window_);
  const bool chosen = ::GetSaveFileNameW(&ofn) != FALSE;
  if (alive.expired()) return;  // the window went while the dialog was open
  if (t->lost) {  // the engine ended meanwhile: nothing to answer, and it cannot go on
    std::erase(transfers_, t);
    if (chosen) bar_->show(to_utf16(download_status_failed(to_utf8(t->name))), -1, false);
    return;
  }
  if (!chosen) {
    // IDL: "If canceled, the download save dialog is not displayed"; nothing is written.
    t->args->put_Cancel(TRUE);
    t->deferral->Complete();
    std::erase(transfers_, t);
    return;
  }
  const std::filesystem::path path(file.data());
  t->final_path = path.wstring();
  t->name = path.filename().wstring();
  t->replace = exists(t->final_path);
  do {
    t->partial_path =
        (path.parent_path() / to_utf16(partial_file_name(to_utf8(t->name), to_utf8(token()))))
            .wstring();
  } while (exists(t->partial_path));
  // IDL: the host "should ensure that it is an absolute path, including the file name, and that
  // the path does not point to an existing file".
  t->args->put_ResultFilePath(t->partial_path.c_str());
  Transfer* raw = t.get();
  t->operation->add_StateChanged(
      make_handler<ICoreWebView2StateChangedEventHandler>(
          IID_ICoreWebView2StateChangedEventHandler,
          [this, alive, raw](ICoreWebView2DownloadOperation*, IUnknown*) -> HRESULT {
            if (!alive.expired()) on_state_changed(*raw);
            return S_OK;
          })
          .get(),
      &t->state_token);
  t->operation->add_BytesReceivedChanged(
      make_handler<ICoreWebView2BytesReceivedChangedEventHandler>(
          IID_ICoreWebView2BytesReceivedChangedEventHandler,
          [this, alive, raw](ICoreWebView2DownloadOperation*, IUnknown*) -> HRESULT {
            if (!alive.expired()) on_bytes_received(*raw);
            return S_OK;
          })
          .get(),
      &t->bytes_token);
  bar_->show(to_utf16(download_status_started(to_utf8(t->name))), 0, true);
  t->deferral->Complete();
  t->args.reset();
  t->deferral.reset();
}

void Downloads::on_bytes_received(Transfer& t) {
  if (t.done) return;
  INT64 got = 0, total = -1;
  t.operation->get_BytesReceived(&got);
  t.operation->get_TotalBytesToReceive(&total);
  if (total > 0) {
    const double fraction = std::clamp(double(got) / double(total), 0.0, 1.0);
    bar_->show(to_utf16(download_status_progress(to_utf8(t.name), fraction)), fraction, true);
  } else {
    bar_->show(to_utf16(download_status_started(to_utf8(t.name))) + L" " +
                   std::to_wstring(got / 1024) + L" KB",
               0, true);
  }
}

void Downloads::on_state_changed(Transfer& t) {
  if (t.done) return;
  COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  t.operation->get_State(&state);
  if (state == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) return;
  if (state == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED) {
    finish(t);
  } else {
    COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
    t.operation->get_InterruptReason(&reason);
    // Nothing of it stays: the partial file goes (once the engine lets go of it).
    bar_->remove_later(t.partial_path);
    if (reason != COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED) {
      bar_->show(to_utf16(download_status_failed(to_utf8(t.name))), -1, false);
    } else {
      bar_->show(L"The download of " + t.name + L" was cancelled", -1, false);
    }
  }
  t.done = true;
  // Not from inside the operation's own event: its handlers go once it has returned.
  std::weak_ptr<bool> alive = alive_;
  post_to_default_context([this, alive] {
    if (alive.expired()) return;
    std::erase_if(transfers_, [](const auto& x) {
      if (!x->done || x->args) return false;
      if (!x->lost) {
        x->operation->remove_StateChanged(x->state_token);
        x->operation->remove_BytesReceivedChanged(x->bytes_token);
      }
      return true;
    });
  });
}

void Downloads::finish(Transfer& t) {
  const std::filesystem::path final_path(t.final_path);
  std::wstring saved;
  if (t.replace) {
    if (::MoveFileExW(t.partial_path.c_str(), t.final_path.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      saved = t.final_path;
    }
  } else {
    // The name was free when chosen; if something took it since, a numbered name is used.
    for (unsigned n = 1; n <= kMaxNumberedNames && saved.empty(); ++n) {
      const std::wstring name = n == 1 ? t.name : to_utf16(numbered_file_name(to_utf8(t.name), n));
      const std::wstring candidate = (final_path.parent_path() / name).wstring();
      if (::MoveFileExW(t.partial_path.c_str(), candidate.c_str(), MOVEFILE_WRITE_THROUGH)) {
        saved = candidate;
      } else if (const DWORD e = ::GetLastError();
                 e != ERROR_ALREADY_EXISTS && e != ERROR_FILE_EXISTS) {
        break;
      }
    }
  }
  if (saved.empty()) {
    bar_->remove_later(t.partial_path);
    bar_->show(to_utf16(download_status_unsaved(to_utf8(t.name))), -1, false);
    return;
  }
  const std::filesystem::path where(saved);
  bar_->show(L"Saved " + where.filename().wstring() + L" in " + where.parent_path().wstring(), 1,
             false);
}

// The window's side: which download this is, from the navigation that led to it.

void WebView2Window::connect_downloads() {
  auto view4 = newer_interface<ICoreWebView2_4>(view_.get(), IID_ICoreWebView2_4, "ICoreWebView2_4",
                                                "downloads are the engine's own, unchecked");
  if (!view4) return;
  if (!downloads_) downloads_ = std::make_unique<Downloads>(hwnd_);
  EventRegistrationToken token{};
  view4->add_DownloadStarting(
      make_handler<ICoreWebView2DownloadStartingEventHandler>(
          IID_ICoreWebView2DownloadStartingEventHandler,
          [this](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) -> HRESULT {
            on_download_starting(args);
            return S_OK;
          })
          .get(),
      &token);
  // Iframes' navigations are left alone; a download they lead to is known by its URL.
  view_->add_FrameNavigationStarting(
      make_handler<ICoreWebView2NavigationStartingEventHandler>(
          IID_ICoreWebView2NavigationStartingEventHandler,
          [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) -> HRESULT {
            LPWSTR uri = nullptr;
            if (SUCCEEDED(args->get_Uri(&uri))) {
              provenance_.frame_navigation(to_utf8(take_co_string(uri)),
                                           DownloadProvenance::Clock::now());
            }
            return S_OK;
          })
          .get(),
      &token);
}

void WebView2Window::note_main_frame_navigation(std::uint64_t id, const std::string& uri,
                                                bool allowed, bool user_initiated) {
  const auto now = DownloadProvenance::Clock::now();
  const std::uint64_t input =
      user_initiated ? user_activation().fresh_input(now, DownloadProvenance::kWindow) : 0;
  provenance_.main_frame_navigation(id, uri, allowed, input, now);
}

void WebView2Window::on_download_starting(ICoreWebView2DownloadStartingEventArgs* args) {
  ComPtr<ICoreWebView2DownloadOperation> operation;
  LPWSTR raw = nullptr;
  if (FAILED(args->get_DownloadOperation(operation.put())) || !operation ||
      FAILED(operation->get_Uri(&raw))) {
    args->put_Cancel(TRUE);
    return;
  }
  const std::string uri = to_utf8(take_co_string(raw));
  const auto now = DownloadProvenance::Clock::now();
  const DownloadOrigin origin = provenance_.origin_of(uri, now);
  DownloadRequest request;
  std::uint64_t input = 0;
  switch (origin.source) {
    case DownloadSource::main_frame_navigation:
      // The main frame's own document, at a URL the navigation hook let through.
      request = {true, origin.allowed, origin.input != 0};
      input = origin.input;
      break;
    case DownloadSource::frame_navigation:
      request = {false, false, false};
      break;
    case DownloadSource::no_navigation: {
      // A link with the download attribute, a blob: export, a context-menu save: the engine
      // honours the attribute for the linking document's origin only, so the page's own origin
      // stands for its own frame, as on Linux.
      const Result<std::string> page = current_url();
      input = user_activation().fresh_input(now, DownloadProvenance::kWindow);
      request = {same_origin_as_page(uri, page ? page.value() : std::string()), true, input != 0};
      break;
    }
  }
  downloads_->starting(args, request, input);
}

}  // namespace shell::win32
