/*
 * Decides from the pending flag first, then from the retry target if there is one.
 */
#include "start_page_rules.h"

#include "shell/url.h"

namespace shell {

bool start_page_may_navigate(std::string_view target,
                             const std::optional<std::string>& retry_target,
                             bool program_navigation_pending) {
  if (program_navigation_pending) return false;
  if (!retry_target) return true;
  auto url = parse_url(target);
  return url && url->get_href() == *retry_target;
}

}  // namespace shell
