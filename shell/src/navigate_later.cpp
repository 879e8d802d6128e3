/*
 * Posts a task that holds only a weak reference, so a queued navigation does not keep its window
 * alive.
 */
#include "navigate_later.h"

#include <utility>

namespace shell {

void navigate_later(BackendHost& host, std::weak_ptr<WindowImpl> window, Url url,
                    std::function<void()> navigated) {
  host.post([window = std::move(window), url = std::move(url), navigated = std::move(navigated)] {
    auto w = window.lock();
    if (!w || !w->alive()) return;
    if (w->navigate(url) && navigated) navigated();
  });
}

}  // namespace shell
