/*
 * Moves the callable to the heap and hands it to GLib, which runs it once and then frees it
 * through delete_task.
 */
#include "../main_context.h"

#include <glib.h>

#include <utility>

namespace shell {
namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data) {
  (*static_cast<Task*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<Task*>(data); }

}  // namespace

void invoke_on_default_context(std::function<void()> fn) {
  // May run fn before returning, when the calling thread already owns the context.
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_task, new Task(std::move(fn)),
                             delete_task);
}

void post_to_default_context(std::function<void()> fn) {
  // Queued even on the loop's own thread, so the caller's code finishes first.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new Task(std::move(fn)), delete_task);
}

}  // namespace shell
