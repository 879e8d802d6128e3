#include "host/first_url.h"

#include "policy/deep_link.h"
#include "policy/url.h"

namespace orvane::host {

std::string choose_first_url(const policy::BrandProfile& profile,
                             const shell::Result<std::optional<std::vector<std::string>>>& links) {
  if (!links.ok() || !links.value()) return start_page;
  std::vector<ada::url_aggregator> parsed;
  for (const std::string& text : *links.value()) {
    if (auto url = policy::parse_absolute_url(text)) parsed.push_back(std::move(*url));
  }
  if (auto target = policy::first_app_url(profile, parsed)) {
    return std::string(target->get_href());
  }
  return start_page;
}

}  // namespace orvane::host
