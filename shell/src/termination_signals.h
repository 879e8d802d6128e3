// Requests from outside to end the program (logout, system shutdown, Ctrl+C in a terminal, a
// closed terminal) handled as the user closing the windows, so the exit steps run.
#pragma once

namespace shell {

class AppState;

// From now on SIGTERM, SIGINT and SIGHUP are taken on the main loop: every window is closed as
// its close button would (the last one ends the loop), or the loop ends when there is none.
// `state` must outlive the main loop.
void handle_termination_signals(AppState& state);

}  // namespace shell
