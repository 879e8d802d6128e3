// A main-frame load of an http(s) page that fails for want of a network shows the page the
// window's offline hook names (the start page's offline notice, with a retry of that URL)
// instead of the engine's bare error page.
#include <string_view>

#include "../src/app_state.h"
#include "../src/load_failure.h"
#include "../src/web_urls.h"
#include "gtk_window.h"

namespace shell::gtk {

bool GtkWebWindow::show_offline_page(const char* uri, const GError* error) {
  if (!offline_page_ || uri == nullptr || error == nullptr) return false;
  const std::string_view text(uri);
  if (!text.starts_with("https:") && !text.starts_with("http:")) return false;
  if (!is_network_failure(g_quark_to_string(error->domain), error->code)) return false;
  std::optional<std::string> page = offline_page_(std::string(text));
  if (!page) return false;
  Result<Url> target = resolve_window_url(*page);
  if (!target) return false;
  // Not from inside the engine's failure signal: on the main loop once it has returned.
  state_.post([weak = weak_from_this(), url = std::move(target).value()] {
    if (auto self = weak.lock(); self && self->alive()) (void)self->navigate(url);
  });
  return true;
}

}  // namespace shell::gtk
