// Windows sends a GUI program no termination signals: logout and shutdown reach its windows as
// WM_QUERYENDSESSION / WM_ENDSESSION, handled by each window (shell/win32/session_end.h), and
// taskkill without /F as WM_CLOSE, the normal close.
#include "termination_signals.h"

namespace shell {

TerminationSignals::TerminationSignals(AppState&) {}
TerminationSignals::~TerminationSignals() = default;

}  // namespace shell
