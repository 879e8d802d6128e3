/*
 * Chooses the first page by falling through: an accepted link wins, and each other outcome ends at
 * the start page.
 */
#include "host/first_url.h"

#include "policy/deep_link.h"
#include "shell/builtin_page.h"

namespace orvane::host {

namespace {

shell::Url start_page() {
  // A fixed path that always makes a URL.
  return *shell::builtin_page_url(kStartPage);
}

}  // namespace

shell::Url choose_first_url(const policy::BrandProfile& profile,
                            const shell::Result<std::optional<std::vector<shell::Url>>>& links) {
  // ok() is tested first, so value() is read only from a successful result.
  if (!links.ok() || !links.value()) return start_page();
  if (auto target = policy::first_app_url(profile, *links.value())) return std::move(*target);
  return start_page();
}

}  // namespace orvane::host
