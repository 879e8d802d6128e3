#include "../termination_signals.h"

#include <glib-unix.h>

#include <csignal>

#include "../app_state.h"

namespace shell {
namespace {

gboolean on_termination_signal(gpointer data) {
  auto& state = *static_cast<AppState*>(data);
  const auto windows = state.windows();
  if (windows.empty()) {
    state.quit();
  } else {
    for (const auto& w : windows) (void)w->close();
  }
  // Still installed: a second signal while a window is closing closes it again, harmlessly.
  return G_SOURCE_CONTINUE;
}

}  // namespace

TerminationSignals::TerminationSignals(AppState& state) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    sources_.push_back(g_unix_signal_add(signal, on_termination_signal, &state));
  }
}

TerminationSignals::~TerminationSignals() {
  for (unsigned id : sources_) g_source_remove(id);
}

}  // namespace shell
