// Page permission requests (PermissionRequested): the window's own pages may show notifications
// once the user said so in a native prompt (the answer remembered per origin, in the same file
// and form as on Linux); every other kind and origin is refused without asking. Granted
// notifications are shown by the runtime's own notification UI under the process's identity.
// Which request gets what: page_permissions.h.
#include <windows.h>

#include <commctrl.h>

#include "../src/main_context.h"
#include "../src/page_origin.h"
#include "../src/page_permissions.h"
#include "newer_interface.h"
#include "owner_input.h"
#include "webview2_window.h"
#include "win32/utf16.h"

namespace shell::win32 {
namespace {

constexpr int kAllow = 100;
constexpr int kBlock = 101;

PagePermission permission_of(COREWEBVIEW2_PERMISSION_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS:
      return PagePermission::notifications;
    case COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION:
      return PagePermission::geolocation;
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA:
      return PagePermission::camera;
    case COREWEBVIEW2_PERMISSION_KIND_MICROPHONE:
      return PagePermission::microphone;
    case COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ:
      return PagePermission::clipboard_read;
    default:  // sensors, downloads, files, autoplay, fonts, MIDI, windows, what comes later
      return PagePermission::other;
  }
}

}  // namespace

void WebView2Window::connect_permissions() {
  mirror_answers_into_profile();
  EventRegistrationToken token{};
  view_->add_PermissionRequested(
      make_handler<ICoreWebView2PermissionRequestedEventHandler>(
          IID_ICoreWebView2PermissionRequestedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
            return on_permission_requested(args);
          })
          .get(),
      &token);
}

namespace {

// SetPermissionState's completion: nothing to do, but the runtime may want a handler.
ComPtr<ICoreWebView2SetPermissionStateCompletedHandler> state_set() {
  return make_handler<ICoreWebView2SetPermissionStateCompletedHandler>(
      IID_ICoreWebView2SetPermissionStateCompletedHandler, [](HRESULT) { return S_OK; });
}

}  // namespace

void WebView2Window::mirror_answers_into_profile() {
  // Pages see the remembered answer before they ask (Notification.permission "granted"), as the
  // Linux client hands them to its engine. The profile keeps what it is told across runs, so it
  // mirrors the file: the remembered answers set, any other notification state erased.
  const char* without = "pages see notifications as not yet decided until they ask";
  auto view13 = newer_interface<ICoreWebView2_13>(view_.get(), IID_ICoreWebView2_13,
                                                  "ICoreWebView2_13", without);
  if (!view13) return;
  ComPtr<ICoreWebView2Profile> profile;
  if (FAILED(view13->get_Profile(profile.put())) || !profile) return;
  auto profile4 = newer_interface<ICoreWebView2Profile4>(profile.get(), IID_ICoreWebView2Profile4,
                                                         "ICoreWebView2Profile4", without);
  if (!profile4) return;
  RememberedAnswers wanted;
  const PermissionAnswers::Known known = core_.permissions.own_answers();
  for (const std::string& origin : known.allowed) wanted.emplace(origin, true);
  for (const std::string& origin : known.refused) wanted.emplace(origin, false);
  profile4->GetNonDefaultPermissionSettings(
      make_handler<ICoreWebView2GetNonDefaultPermissionSettingsCompletedHandler>(
          IID_ICoreWebView2GetNonDefaultPermissionSettingsCompletedHandler,
          [profile4, wanted](HRESULT hr,
                             ICoreWebView2PermissionSettingCollectionView* settings) -> HRESULT {
            if (SUCCEEDED(hr) && settings != nullptr) {
              UINT32 count = 0;
              settings->get_Count(&count);
              for (UINT32 i = 0; i < count; ++i) {
                ComPtr<ICoreWebView2PermissionSetting> setting;
                COREWEBVIEW2_PERMISSION_KIND kind{};
                LPWSTR raw = nullptr;
                if (FAILED(settings->GetValueAtIndex(i, setting.put())) || !setting ||
                    FAILED(setting->get_PermissionKind(&kind)) ||
                    kind != COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS ||
                    FAILED(setting->get_PermissionOrigin(&raw))) {
                  continue;
                }
                const std::wstring origin = take_co_string(raw);
                auto url = parse_url(to_utf8(origin));
                if (url && wanted.count(origin_of(*url)) != 0) continue;
                // IDL: DEFAULT "will erase any state saved in the profile".
                profile4->SetPermissionState(COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS,
                                             origin.c_str(), COREWEBVIEW2_PERMISSION_STATE_DEFAULT,
                                             state_set().get());
              }
            }
            for (const auto& [origin, allowed] : wanted) {
              profile4->SetPermissionState(COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS,
                                           to_utf16(origin).c_str(),
                                           allowed ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                                                   : COREWEBVIEW2_PERMISSION_STATE_DENY,
                                           state_set().get());
            }
            return S_OK;
          })
          .get());
}

HRESULT WebView2Window::on_permission_requested(ICoreWebView2PermissionRequestedEventArgs* args) {
  // The answer is ours, not the runtime's profile's: the file is the one record of it.
  if (auto args3 = ComPtr<ICoreWebView2PermissionRequestedEventArgs>(args)
                       .query<ICoreWebView2PermissionRequestedEventArgs3>(
                           IID_ICoreWebView2PermissionRequestedEventArgs3)) {
    args3->put_SavesInProfile(FALSE);
  }
  COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
  (void)args->get_PermissionKind(&kind);
  // IDL: Uri is "the origin of the web content that requests the permission", the requesting
  // frame's own, so an iframe speaks for itself here (WebKitGTK names none).
  LPWSTR raw = nullptr;
  const std::string uri = SUCCEEDED(args->get_Uri(&raw)) ? to_utf8(take_co_string(raw)) : "";
  const auto url = parse_url(uri);
  const std::string origin = url ? origin_of(*url) : std::string();
  switch (core_.permissions.verdict(permission_of(kind), uri)) {
    case PermissionVerdict::allow:
      return args->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
    case PermissionVerdict::deny:
      return args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
    case PermissionVerdict::ask:
      break;
  }
  ComPtr<ICoreWebView2Deferral> deferral;
  if (FAILED(args->GetDeferral(deferral.put())) || !deferral) {
    return args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
  }
  PendingPermission pending{ComPtr(args), deferral};
  const bool asking = !pending_permissions_.empty();
  pending_permissions_.push_back(std::move(pending));
  if (asking) return S_OK;  // answered with the prompt that is already up
  // The prompt runs a loop of its own: not inside the engine's event.
  std::weak_ptr<WebView2Window> weak = weak_from_this();
  post_to_default_context([weak, origin] {
    if (auto self = weak.lock(); self && self->alive()) self->ask_for_notifications(origin);
  });
  return S_OK;
}

void WebView2Window::ask_for_notifications(const std::string& origin) {
  auto url = parse_url(origin);
  const std::wstring host = to_utf16(url ? std::string(url->get_hostname()) : origin);
  const std::wstring product = to_utf16(core_.title);
  const std::wstring question = L"Allow notifications from " + host + L"?";
  const std::wstring detail =
      product +
      L" can then show alerts on your desktop, also while the window is in the "
      L"background.";
  const TASKDIALOG_BUTTON buttons[] = {{kAllow, L"Allow"}, {kBlock, L"Block"}};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = hwnd_;
  // Closed without an answer (Esc, the close button): refused this time, asked again next time.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = product.c_str();
  config.pszMainIcon = TD_INFORMATION_ICON;
  config.pszMainInstruction = question.c_str();
  config.pszContent = detail.c_str();
  config.cButtons = 2;
  config.pButtons = buttons;
  config.nDefaultButton = kBlock;
  int pressed = IDCANCEL;
  std::weak_ptr<WebView2Window> weak = weak_from_this();
  enable_owner_under_dialog(hwnd_);
  if (FAILED(::TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) pressed = IDCANCEL;
  if (weak.expired()) return;
  const bool answered = pressed == kAllow || pressed == kBlock;
  if (answered) {
    core_.permissions.remember(origin, pressed == kAllow);
  }
  auto waiting = std::move(pending_permissions_);
  pending_permissions_.clear();
  for (PendingPermission& p : waiting) {
    // Requests of the same origin get this answer; others were not asked about and are asked
    // (or answered from the file) when they come again.
    LPWSTR raw = nullptr;
    const std::string uri = SUCCEEDED(p.args->get_Uri(&raw)) ? to_utf8(take_co_string(raw)) : "";
    const auto from = parse_url(uri);
    const bool same = from && origin_of(*from) == origin;
    p.args->put_State(same && pressed == kAllow ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                                                : COREWEBVIEW2_PERMISSION_STATE_DENY);
    p.deferral->Complete();
  }
}

}  // namespace shell::win32
