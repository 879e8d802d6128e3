#include "app_identity.h"

#include <windows.h>

#include <shobjidl.h>

#include "win32/utf16.h"

namespace shell::win32 {

bool set_app_user_model_id(const std::string& identifier) {
  // At most 128 characters and no spaces (the system's rule for the ID); the bundle identifier
  // is a reverse domain name and meets it.
  if (identifier.empty() || identifier.size() > 128 || identifier.find(' ') != std::string::npos) {
    return false;
  }
  return SUCCEEDED(::SetCurrentProcessExplicitAppUserModelID(to_utf16(identifier).c_str()));
}

}  // namespace shell::win32
