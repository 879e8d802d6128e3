// A main-frame load of an http(s) page that fails for want of a network shows the page the
// window's offline hook names (the start page's offline notice, with a retry of that URL)
// instead of the engine's bare error page.
#include "../src/load_failure.h"
#include "../src/navigate_later.h"
#include "../src/offline_page_target.h"
#include "gtk_window.h"

namespace shell::gtk {

bool GtkWebWindow::show_offline_page(const char* uri, const GError* error) {
  if (uri == nullptr || error == nullptr) return false;
  if (!is_network_failure(g_quark_to_string(error->domain), error->code)) return false;
  std::optional<Url> target = offline_page_target(core_.offline_page, uri);
  if (!target) return false;
  // Not from inside the engine's failure signal: on the main loop once it has returned.
  auto failed = parse_url(uri);
  if (!failed) return false;
  // The notice's "Try again" may go to this URL only, whatever the page's script asks for.
  navigate_later(host_, weak_from_this(), std::move(*target),
                 [weak = weak_from_this(), retry = std::string(failed->get_href())] {
                   if (auto self = weak.lock()) self->retry_target_ = retry;
                 });
  return true;
}

}  // namespace shell::gtk
