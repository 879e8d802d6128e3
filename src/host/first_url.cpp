#include "host/first_url.h"

#include "policy/deep_link.h"

namespace orvane::host {

std::string choose_first_url(const policy::BrandProfile& profile,
                             const shell::Result<std::optional<std::vector<shell::Url>>>& links) {
  if (!links.ok() || !links.value()) return kStartPage;
  if (auto target = policy::first_app_url(profile, *links.value())) {
    return std::string(target->get_href());
  }
  return kStartPage;
}

}  // namespace orvane::host
