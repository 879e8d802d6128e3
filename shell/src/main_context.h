// The main thread's GLib context, usable before any backend exists.
#pragma once

#include <functional>

namespace shell {

// Runs fn on the default main context: at once when called on its owner thread, else queued.
void invoke_on_default_context(std::function<void()> fn);
// Queues fn on the default main context, even when called there.
void post_to_default_context(std::function<void()> fn);

}  // namespace shell
