// The page's alert, confirm, prompt and beforeunload (ScriptDialogOpening) as native dialogs of
// the window, with the texts of the Linux client: only the application's own page speaks, the
// third dialog within 10 s offers to stop more (DialogThrottle), and nothing of a dialog holds
// back the window's close or the end of the session.
//
// Who asked: the IDL says Uri is "The URI of the page that requested the dialog box"; the client
// takes it as the asking frame's own URI (as the PermissionRequested Uri is the requesting
// frame's). A dialog is shown only when that URI's origin is the committed page's origin and
// the page is the application's own. Should a runtime give the top page's URI for a frame's
// dialog, a frame of another origin inside a brand page would be shown as the brand page's (as
// "app.talvernfunded.com says"): only a real Windows machine can confirm which it is.
//
// alert, confirm and beforeunload are task dialogs; prompt is a small dialog of our own with an
// edit field. Both run their own loop from the main loop (never inside the engine's event),
// with the answer given through the event's deferral, exactly once.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../src/main_context.h"
#include "../src/script_dialog_rule.h"
#include "owner_input.h"
#include "webview2_window.h"
#include "win32/utf16.h"

namespace shell::win32 {

struct ScriptDialog {
  ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs> args;
  ComPtr<ICoreWebView2Deferral> deferral;
  COREWEBVIEW2_SCRIPT_DIALOG_KIND kind = COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT;
  std::wstring heading, message, default_text;
  bool offer_stop = false;
  HWND shown = nullptr;  // its window, while it is up
  // What the user did in it.
  std::wstring typed;
  bool stop_checked = false;

  bool leaving() const { return kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD; }

  // The page's answer, given once. IDL, Accept: "respond with **OK** to `confirm`, `prompt`,
  // and `beforeunload` dialogs. Do not run this method to indicate cancel."
  void answer(bool ok) {
    if (!deferral) return;
    if (ok) {
      if (kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT) args->put_ResultText(typed.c_str());
      args->Accept();
    }
    deferral->Complete();
    deferral.reset();
    args.reset();
  }
  // As if dismissed: confirm false, prompt null; a "leave this page?" lets the page go, so a
  // question nobody sees never keeps the window on the page.
  void dismiss() { answer(leaving()); }
};

namespace {

constexpr int kStay = 100;
constexpr int kLeave = 101;
// The prompt's controls.
constexpr int kHeading = 200;
constexpr int kMessage = 201;
constexpr int kField = 202;
constexpr int kStop = 203;

const wchar_t kStopText[] = L"Don't let this page show more &dialogs";

std::wstring co_text(HRESULT hr, LPWSTR raw) {
  std::wstring text = take_co_string(raw);
  return SUCCEEDED(hr) ? text : std::wstring();
}

// An in-memory dialog template (DLGTEMPLATE with DS_SETFONT, then its items, each DWORD-aligned).
class DialogTemplate {
 public:
  DialogTemplate(DWORD style, const std::wstring& title, WORD points, const wchar_t* font) {
    put_dword(style);
    put_dword(0);  // extended style
    count_at_ = data_.size();
    data_.push_back(0);                              // items, counted as they are added
    for (int i = 0; i < 4; ++i) data_.push_back(0);  // x, y, cx, cy: laid out at WM_INITDIALOG
    data_.push_back(0);                              // no menu
    data_.push_back(0);                              // the standard class
    put_text(title);
    data_.push_back(points);
    put_text(font);
  }
  // `cls`: the predefined class atom (0x0080 button, 0x0081 edit, 0x0082 static).
  void add(DWORD style, WORD cls, WORD id, const wchar_t* text = L"") {
    if (data_.size() % 2 != 0) data_.push_back(0);
    put_dword(style | WS_CHILD | WS_VISIBLE);
    put_dword(0);
    for (int i = 0; i < 4; ++i) data_.push_back(0);
    data_.push_back(id);
    data_.push_back(0xFFFF);
    data_.push_back(cls);
    put_text(text);
    data_.push_back(0);  // no creation data
    ++data_[count_at_];
  }
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(data_.data()); }

 private:
  void put_dword(DWORD v) {
    data_.push_back(LOWORD(v));
    data_.push_back(HIWORD(v));
  }
  void put_text(const std::wstring& text) {
    data_.insert(data_.end(), text.begin(), text.end());
    data_.push_back(0);
  }
  std::vector<WORD> data_;
  std::size_t count_at_ = 0;
};

int text_height(HDC dc, const std::wstring& text, int width) {
  if (text.empty()) return 0;
  RECT r{0, 0, width, 0};
  ::DrawTextW(dc, text.c_str(), -1, &r,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL);
  return r.bottom - r.top;
}

// The prompt's controls from top to bottom, sized for its texts in this dialog's font and DPI,
// and the dialog centred over its owner.
void lay_out_prompt(HWND dialog, bool with_stop) {
  RECT unit{0, 0, 4, 8};
  ::MapDialogRect(dialog, &unit);  // 4 horizontal and 8 vertical dialog units, in pixels
  auto dx = [&](int dlu) { return ::MulDiv(dlu, unit.right, 4); };
  auto dy = [&](int dlu) { return ::MulDiv(dlu, unit.bottom, 8); };
  const int margin = dx(7), width = dx(250), gap = dy(5);
  HDC dc = ::GetDC(dialog);
  auto font = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
  HGDIOBJ old = ::SelectObject(dc, font);
  auto text_of = [&](int id) {
    wchar_t buf[4096];
    const int n = ::GetDlgItemTextW(dialog, id, buf, 4096);
    return std::wstring(buf, static_cast<std::size_t>(n));
  };
  const int heading = text_height(dc, text_of(kHeading), width);
  const int message = text_height(dc, text_of(kMessage), width);
  ::SelectObject(dc, old);
  ::ReleaseDC(dialog, dc);
  int y = margin;
  auto place = [&](int id, int x, int w, int h) {
    ::MoveWindow(::GetDlgItem(dialog, id), x, y, w, h, FALSE);
  };
  place(kHeading, margin, width, heading);
  y += heading + gap;
  ::ShowWindow(::GetDlgItem(dialog, kMessage), message > 0 ? SW_SHOW : SW_HIDE);
  if (message > 0) {
    place(kMessage, margin, width, message);
    y += message + gap;
  }
  place(kField, margin, width, dy(14));
  y += dy(14) + gap;
  if (with_stop) {
    place(kStop, margin, width, dy(10));
    y += dy(10) + gap;
  }
  const int bw = dx(50), bh = dy(14);
  place(IDCANCEL, margin + width - bw, bw, bh);
  place(IDOK, margin + width - 2 * bw - dx(4), bw, bh);
  y += bh + margin;
  RECT frame{0, 0, width + 2 * margin, y};
  ::AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_STYLE)),
                             FALSE, static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_EXSTYLE)),
                             ::GetDpiForWindow(dialog));
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  RECT owner{};
  ::GetWindowRect(::GetWindow(dialog, GW_OWNER), &owner);
  ::SetWindowPos(dialog, nullptr, (owner.left + owner.right - w) / 2,
                 (owner.top + owner.bottom - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The task dialog's notifications: its window while it is up.
HRESULT CALLBACK task_dialog_events(HWND w, UINT note, WPARAM, LPARAM, LONG_PTR data) {
  auto* d = reinterpret_cast<ScriptDialog*>(data);
  if (note == TDN_CREATED) {
    d->shown = w;
  } else if (note == TDN_DESTROYED) {
    d->shown = nullptr;
  }
  return S_OK;
}

INT_PTR CALLBACK prompt_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  auto* d = reinterpret_cast<ScriptDialog*>(::GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      d = reinterpret_cast<ScriptDialog*>(lp);
      ::SetWindowLongPtrW(dialog, DWLP_USER, lp);
      d->shown = dialog;
      ::SetDlgItemTextW(dialog, kHeading, d->heading.c_str());
      ::SetDlgItemTextW(dialog, kMessage, d->message.c_str());
      ::SetDlgItemTextW(dialog, kField, d->default_text.c_str());
      lay_out_prompt(dialog, d->offer_stop);
      HWND field = ::GetDlgItem(dialog, kField);
      ::SendMessageW(field, EM_SETSEL, 0, -1);
      ::SetFocus(field);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      if (d != nullptr && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        std::wstring typed(
            static_cast<std::size_t>(::GetWindowTextLengthW(::GetDlgItem(dialog, kField))) + 1,
            L'\0');
        typed.resize(static_cast<std::size_t>(
            ::GetDlgItemTextW(dialog, kField, typed.data(), static_cast<int>(typed.size()))));
        d->typed = std::move(typed);
        d->stop_checked = ::IsDlgButtonChecked(dialog, kStop) == BST_CHECKED;
        ::EndDialog(dialog, LOWORD(wp));
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      if (d != nullptr) d->shown = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void WebView2Window::connect_script_dialogs(ICoreWebView2Settings* settings) {
  // IDL: the event "only triggers if the `ICoreWebView2Settings::AreDefaultScriptDialogsEnabled`
  // property is set to `FALSE`", which is read "when loading a new HTML document": set before
  // the first navigation. Without settings the runtime's own dialogs stay (never expected: the
  // base interface).
  if (settings == nullptr || FAILED(settings->put_AreDefaultScriptDialogsEnabled(FALSE))) return;
  EventRegistrationToken token{};
  view_->add_ScriptDialogOpening(
      make_handler<ICoreWebView2ScriptDialogOpeningEventHandler>(
          IID_ICoreWebView2ScriptDialogOpeningEventHandler,
          [this](ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* args) {
            return on_script_dialog(args);
          })
          .get(),
      &token);
}

HRESULT WebView2Window::on_script_dialog(ICoreWebView2ScriptDialogOpeningEventArgs* args) {
  auto d = std::make_shared<ScriptDialog>();
  (void)args->get_Kind(&d->kind);
  LPWSTR raw = nullptr;
  HRESULT hr = args->get_Uri(&raw);
  const std::string uri = to_utf8(co_text(hr, raw));
  const Result<std::string> committed = current_url();
  const std::string page_uri = committed ? committed.value() : std::string();
  // Not shown: the engine completes the event when this returns, as dismissed.
  if (!script_dialog_may_show(uri, page_uri, own_origin_)) {
    if (d->leaving()) args->Accept();
    return S_OK;
  }
  // A page that keeps asking is offered to be stopped; its "leave this page?" is not counted.
  if (!d->leaving()) {
    const DialogThrottle::Verdict verdict = dialogs_.next(DialogThrottle::Clock::now());
    if (verdict == DialogThrottle::Verdict::suppress) return S_OK;
    d->offer_stop = verdict == DialogThrottle::Verdict::show_offering_stop;
  }
  if (FAILED(args->GetDeferral(d->deferral.put())) || !d->deferral) {
    if (d->leaving()) args->Accept();
    return S_OK;
  }
  d->args = ComPtr(args);
  raw = nullptr;
  hr = args->get_Message(&raw);
  d->message = co_text(hr, raw);
  raw = nullptr;
  hr = args->get_DefaultText(&raw);
  d->default_text = co_text(hr, raw);
  const auto page = parse_url(page_uri);
  const std::string host = page ? std::string(page->get_hostname()) : std::string();
  d->heading = d->leaving()
                   ? std::wstring(L"Leave this page?")
                   : (host.empty() ? std::wstring(L"This page") : to_utf16(host)) + L" says";
  if (d->leaving()) d->message = L"Changes you made may not be saved.";
  script_dialogs_.push_back(d);
  // The page's script waits for the answer; a frame's dialog may wait behind the page's.
  if (script_dialogs_.size() == 1) {
    std::weak_ptr<WebView2Window> weak = weak_from_this();
    post_to_default_context([weak, d] {
      if (auto self = weak.lock(); self && self->alive()) self->show_script_dialog(d);
    });
  }
  return S_OK;
}

void WebView2Window::show_script_dialog(const std::shared_ptr<ScriptDialog>& d) {
  if (!d->deferral) return;  // dismissed before it came up
  const std::wstring product = to_utf16(core_.title);
  bool ok = false;
  // The window keeps taking input under it: its close button, Ctrl+Q and Ctrl+W still close it.
  enable_owner_under_dialog(hwnd_);
  if (d->kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT) {
    DialogTemplate form(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, product, 9,
                        L"Segoe UI");
    form.add(SS_LEFT | SS_NOPREFIX, 0x0082, kHeading);
    form.add(SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, 0x0082, kMessage);
    form.add(ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0x0081, kField);
    if (d->offer_stop) form.add(BS_AUTOCHECKBOX | WS_TABSTOP, 0x0080, kStop, kStopText);
    form.add(BS_DEFPUSHBUTTON | WS_TABSTOP, 0x0080, IDOK, L"OK");
    form.add(BS_PUSHBUTTON | WS_TABSTOP, 0x0080, IDCANCEL, L"Cancel");
    const INT_PTR pressed =
        ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), form.get(), hwnd_, &prompt_proc,
                                  reinterpret_cast<LPARAM>(d.get()));
    ok = pressed == IDOK;
  } else {
    const TASKDIALOG_BUTTON leave_buttons[] = {{kStay, L"&Stay"}, {kLeave, L"&Leave"}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = hwnd_;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = product.c_str();
    config.pszMainIcon = d->leaving() ? TD_WARNING_ICON : TD_INFORMATION_ICON;
    config.pszMainInstruction = d->heading.c_str();
    config.pszContent = d->message.empty() ? nullptr : d->message.c_str();
    if (d->leaving()) {
      config.cButtons = 2;
      config.pButtons = leave_buttons;
      config.nDefaultButton = kLeave;
    } else {
      config.dwCommonButtons = d->kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT
                                   ? TDCBF_OK_BUTTON
                                   : TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
      config.nDefaultButton = IDOK;
    }
    if (d->offer_stop) config.pszVerificationText = kStopText;
    config.pfCallback = &task_dialog_events;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(d.get());
    int pressed = IDCANCEL;
    BOOL stop = FALSE;
    if (FAILED(::TaskDialogIndirect(&config, &pressed, nullptr, &stop))) pressed = IDCANCEL;
    d->stop_checked = stop != FALSE;
    ok = pressed == IDOK || pressed == kLeave;
  }
  d->shown = nullptr;
  // The window may have closed meanwhile (this object outlives it): then it was answered.
  d->answer(ok);
  std::erase(script_dialogs_, d);
  if (d->stop_checked) {
    dialogs_.stop();
    dismiss_script_dialogs();  // what the page asked meanwhile
  }
  if (!script_dialogs_.empty() && alive()) {
    std::weak_ptr<WebView2Window> weak = weak_from_this();
    post_to_default_context([weak, next = script_dialogs_.front()] {
      if (auto self = weak.lock(); self && self->alive()) self->show_script_dialog(next);
    });
  }
}

void WebView2Window::dismiss_script_dialogs() {
  for (const auto& d : std::exchange(script_dialogs_, {})) {
    d->dismiss();
    if (d->shown == nullptr) continue;
    // Its loop ends when this message's handler has returned (it may be the one running us).
    if (d->kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT) {
      ::EndDialog(d->shown, IDCANCEL);
    } else {
      const int button = d->leaving()                                         ? kLeave
                         : d->kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM ? IDCANCEL
                                                                              : IDOK;
      ::SendMessageW(d->shown, TDM_CLICK_BUTTON, button, 0);
    }
  }
}

}  // namespace shell::win32
