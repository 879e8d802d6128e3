// Requests from outside to end the program (logout, system shutdown, Ctrl+C in a terminal, a
// closed terminal) handled as the user closing the windows, so the exit steps run.
#pragma once

#include <vector>

namespace shell {

class AppState;

// While it lives, SIGTERM, SIGINT and SIGHUP are taken on the main loop: every window is closed
// as its close button would (without asking the page; the last one ends the loop), or the loop
// ends when there is none. `state` must outlive it.
class TerminationSignals {
 public:
  explicit TerminationSignals(AppState& state);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  std::vector<unsigned> sources_;
};

}  // namespace shell
