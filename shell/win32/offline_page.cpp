// A main-frame navigation to an http(s) page that fails for want of a network shows the page the
// window's offline hook names (the start page's offline notice, with a retry of that URL)
// instead of the engine's bare error page.
#include "../src/navigate_later.h"
#include "../src/offline_page_target.h"
#include "builtin_host.h"
#include "web_error_status.h"
#include "webview2_window.h"

namespace shell::win32 {

bool WebView2Window::show_offline_page(const std::string& failed_url,
                                       COREWEBVIEW2_WEB_ERROR_STATUS status) {
  if (!is_network_failure(status)) return false;
  // The built-in content is served in the process; its host is never the network's failure,
  // and the notice itself is there.
  if (builtin_host_path(failed_url)) return false;
  std::optional<Url> target = offline_page_target(core_.offline_page, failed_url);
  if (!target) return false;
  // Not from inside the engine's completion event: on the main loop once it has returned.
  auto failed = parse_url(failed_url);
  if (!failed) return false;
  // The notice's "Try again" may go to this URL only, whatever the page's script asks for.
  navigate_later(host_, weak_from_this(), std::move(*target),
                 [weak = weak_from_this(), retry = std::string(failed->get_href())] {
                   if (auto self = weak.lock()) self->retry_target_ = retry;
                 });
  return true;
}

}  // namespace shell::win32
