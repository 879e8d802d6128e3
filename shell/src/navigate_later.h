// A navigation that an engine's event asks for, made on the main loop once that event has
// returned (engines do not take a new load from inside their own callbacks), and only when the
// window is still there by then.
#pragma once

#include <functional>
#include <memory>

#include "backend_host.h"
#include "shell/url.h"
#include "window_impl.h"

namespace shell {

// `navigated` runs right after the window took the navigation (not when it refused it): what the
// backend keeps about that load (the offline notice's retry target) is set only then.
void navigate_later(BackendHost& host, std::weak_ptr<WindowImpl> window, Url url,
                    std::function<void()> navigated = {});

}  // namespace shell
