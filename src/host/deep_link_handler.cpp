#include "host/deep_link_handler.h"

#include "policy/brand_profile.h"
#include "policy/deep_link.h"
#include "policy/deep_link_payload.h"

namespace orvane::host {

void on_deep_link(shell::AppHandle& app, const shell::Event& event) {
  auto batch = policy::decode_deep_link_payload(event.payload);
  if (!batch) return;
  // Selected again each time: the handler holds no profile of its own.
  const policy::BrandProfile& profile = policy::brand_for_identifier(app.config().identifier);
  auto target = policy::first_app_url(profile, *batch);
  auto window = app.get_window(main_window_label);
  if (!target || !window) return;
  // All three run whatever an earlier one reported.
  (void)window->navigate(*target);
  (void)window->unminimize();
  (void)window->set_focus();
}

}  // namespace orvane::host
