// The client's calls to system functions that Wine only acknowledges, seen from inside its
// process: the simulated engine redirects the client executable's imports of them to recorders
// that call the system's own function after writing the call to the record.
#pragma once

#include <windows.h>

#include <optional>

namespace fake {

// Once, before the client makes its first window.
void hook_system_calls();

// The last DWMWA_USE_IMMERSIVE_DARK_MODE the client gave `window`; nothing when it gave none.
std::optional<bool> dark_title_bar(HWND window);

}  // namespace fake
