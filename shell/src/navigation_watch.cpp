/*
 * Holds at most one watched URL with its start time, and gives it up once overdue.
 */
#include "navigation_watch.h"

#include <utility>

namespace shell {

void NavigationWatch::asked(std::string href, Clock::time_point now) {
  watched_ = Watched{std::move(href), now};
}

std::optional<std::string> NavigationWatch::take_overdue(Clock::time_point now,
                                                         bool engine_says_responsive) {
  if (!watched_) return std::nullopt;
  const auto waited = now - watched_->since;
  // After 4 s an unresponsive process yields the URL, while a responsive one has until 9 s.
  if (waited < kPatience || (engine_says_responsive && waited < kLongestPatience)) {
    return std::nullopt;
  }
  std::string href = std::move(watched_->href);
  watched_.reset();
  return href;
}

}  // namespace shell
