// The names of one bundle identifier's instance objects on Windows: the lock (a named mutex in
// the logon session's namespace) and the hidden message window that receives hand-overs.
#pragma once

#include <string>
#include <string_view>

namespace shell::single_instance {

struct Win32InstanceNames {
  std::wstring mutex;   // "Local\<stem>.instance"
  std::wstring window;  // class and window name, "<stem>.handover"
};

Win32InstanceNames win32_instance_names(std::string_view identifier);

}  // namespace shell::single_instance
