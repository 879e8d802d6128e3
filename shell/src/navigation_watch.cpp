#include "navigation_watch.h"

#include <utility>

namespace shell {

void NavigationWatch::asked(std::string href, Clock::time_point now) {
  watched_ = Watched{std::move(href), now};
}

std::optional<std::string> NavigationWatch::take_overdue(Clock::time_point now) {
  if (!watched_ || now - watched_->since < patience) return std::nullopt;
  std::string href = std::move(watched_->href);
  watched_.reset();
  return href;
}

}  // namespace shell
