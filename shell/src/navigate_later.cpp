#include "navigate_later.h"

#include <utility>

namespace shell {

void navigate_later(BackendHost& host, std::weak_ptr<WindowImpl> window, Url url) {
  host.post([window = std::move(window), url = std::move(url)] {
    if (auto w = window.lock(); w && w->alive()) (void)w->navigate(url);
  });
}

}  // namespace shell
