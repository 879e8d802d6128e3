/*
 * Turns the policy's verdict on a URL into the hook's yes or no: true lets the navigation go on,
 * false stops it. A refused URL may first be handed to the opener.
 */
#include "host/navigation_hook.h"

#include "opener/opener_service.h"
#include "policy/navigation.h"

namespace orvane::host {

shell::NavigationHook make_navigation_hook(shell::AppHandle app,
                                           const policy::BrandProfile& profile) {
  return [app = std::move(app), &profile](const shell::Url& url) {
    switch (policy::decide_navigation(profile, url)) {
      case policy::NavigationVerdict::proceed:
        return true;
      case policy::NavigationVerdict::refuse_and_open_externally:
        // Answered only after the opener returned; its failure changes nothing here.
        if (auto* opener = app.service<shell::opener::OpenerService>()) {
          (void)opener->open_url(url.get_href());
        }
        return false;
      case policy::NavigationVerdict::refuse:
        return false;
    }
    // Reached only by a verdict outside the three cases; it refuses, so an unhandled value does
    // not open the view.
    return false;
  };
}

}  // namespace orvane::host
