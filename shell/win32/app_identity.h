// The process's AppUserModelID: the bundle identifier, so that the taskbar groups its windows
// under the installed shortcut (which carries the same ID) and the runtime's notifications show
// under the application's name.
#pragma once

#include <string>

namespace shell::win32 {

// Before the first window. False when the system refused it (the ID is then the system's own).
bool set_app_user_model_id(const std::string& identifier);

}  // namespace shell::win32
