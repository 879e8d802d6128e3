// Sign-in requests (ICoreWebView2_10's BasicAuthenticationRequested): a request from any host
// other than the page's own is cancelled without a dialog, so an embedded frame cannot name a
// realm of its choosing over the brand's page to fish for its password; the page's own host and
// the user's proxy still get the engine's dialog. Which request may ask: authentication_rules.h.
#include "../src/authentication_rules.h"
#include "newer_interface.h"
#include "proxy_settings.h"
#include "webview2_window.h"
#include "win32/utf16.h"

namespace shell::win32 {

void WebView2Window::connect_authentication() {
  auto view10 = newer_interface<ICoreWebView2_10>(
      view_.get(), IID_ICoreWebView2_10, "ICoreWebView2_10",
      "sign-in requests get the engine's own dialog, whichever host asks");
  if (!view10) return;
  EventRegistrationToken token{};
  view10->add_BasicAuthenticationRequested(
      make_handler<ICoreWebView2BasicAuthenticationRequestedEventHandler>(
          IID_ICoreWebView2BasicAuthenticationRequestedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2BasicAuthenticationRequestedEventArgs* args) {
            return on_basic_authentication(args);
          })
          .get(),
      &token);
}

HRESULT WebView2Window::on_basic_authentication(
    ICoreWebView2BasicAuthenticationRequestedEventArgs* args) {
  LPWSTR raw = nullptr;
  const std::string uri = SUCCEEDED(args->get_Uri(&raw)) ? to_utf8(take_co_string(raw)) : "";
  const auto asking = parse_url(uri);
  const std::string host = asking ? std::string(asking->get_hostname()) : std::string();
  // IDL: "For proxy authentication requests, this will be the URI of the proxy server."
  const bool for_proxy = is_configured_proxy(host);
  // The page the window shows, or the one it is loading.
  std::string page = navigation_uri_;
  if (page.empty()) {
    if (Result<std::string> shown = current_url()) page = shown.value();
  }
  // Cancel FALSE and no credentials: IDL "WebView2 will show the default authentication
  // challenge dialog prompt to the user".
  if (challenge_may_ask(page, host, for_proxy)) return S_OK;
  return args->put_Cancel(TRUE);
}

}  // namespace shell::win32
