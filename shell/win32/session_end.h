// The end of a Windows session (the user logs off, the system shuts down or restarts).
#pragma once

namespace shell {
class BackendHost;
}

namespace shell::win32 {

// Closes every window now, as its close button would, and runs the exit steps, before the
// WM_ENDSESSION that asked returns: the system may end the process as soon as it has.
void end_session(BackendHost& host);

}  // namespace shell::win32
