/*
 * Wires the brand's policy, the deep links and the main window together at start-up. The profile
 * is chosen first because the first page, the navigation rules and the title depend on it. Launch
 * links decide the window's first URL, while later ones go to the subscribed handler. An error is
 * returned when the deep-link service is absent or the window cannot be created.
 */
#include "host/setup.h"

#include "deep_link/deep_link_service.h"
#include "host/deep_link_handler.h"
#include "host/first_url.h"
#include "host/navigation_hook.h"
#include "host/offline_page.h"
#include "policy/brand_origin.h"
#include "policy/brand_profile.h"
#include "policy/main_frame_rules.h"

namespace orvane::host {

shell::Result<void> setup(shell::AppHandle& app) {
  const policy::BrandProfile& profile = policy::brand_for_identifier(app.config().identifier);
  // A separate copy of the handle, because it is moved into the navigation hook below while app is
  // still needed to create the window.
  shell::AppHandle hook_app = app;

  auto* deep_link = app.service<shell::deep_link::DeepLinkService>();
  if (deep_link == nullptr) return shell::Error{"the deep-link service is not registered"};
  // A failed registration only means links do not reach us this run; start-up goes on.
  (void)deep_link->register_all();

  shell::Url first_url = choose_first_url(profile, deep_link->current());

  // Made before the window exists; the handler copes with a missing "main".
  deep_link->on_open_url([handler_app = app](const std::vector<shell::Url>& links) mutable {
    on_deep_link(handler_app, links);
  });

  shell::WindowOptions options;
  options.label = kMainWindowLabel;
  options.title = std::string(profile.display_name);
  options.inner_size = {1440, 900};
  options.min_inner_size = shell::LogicalSize{1000, 640};
  options.maximized = true;
  options.url = std::move(first_url);
  options.navigation_hook = make_navigation_hook(std::move(hook_app), profile);
  options.main_frame_rules = policy::main_frame_rules(profile);
  options.offline_page = [](const std::string& failed_url) -> std::optional<std::string> {
    return offline_page_for(failed_url);
  };
  // Capturing the profile by reference is sound because brand_for_identifier returns constants
  // that live as long as the program.
  options.own_origin = [&profile](const shell::Url& url) {
    return policy::is_brand_origin(profile, url);
  };
  auto window = app.create_window(std::move(options));
  if (!window) return window.error();
  return {};
}

}  // namespace orvane::host
