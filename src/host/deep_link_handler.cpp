#include "host/deep_link_handler.h"

#include "policy/brand_profile.h"
#include "policy/deep_link.h"

namespace orvane::host {

void on_deep_link(shell::AppHandle& app, const std::vector<shell::Url>& links) {
  // Selected again each time: the handler holds no profile of its own.
  const policy::BrandProfile& profile = policy::brand_for_identifier(app.config().identifier);
  auto target = policy::first_app_url(profile, links);
  auto window = app.get_window(kMainWindowLabel);
  if (!target || !window) return;
  // All three run whatever an earlier one reported.
  (void)window->navigate(*target);
  (void)window->unminimize();
  (void)window->set_focus();
}

}  // namespace orvane::host
