#include "single_instance/win32/instance_names.h"

#include "single_instance/instance_name.h"
#include "win32/utf16.h"

namespace shell::single_instance {

Win32InstanceNames win32_instance_names(std::string_view identifier) {
  // The stem holds no backslash (the only character a mutex name may not hold) and is short, so
  // both names stay within the limits of object and class names.
  const std::wstring stem = win32::to_utf16(instance_file_stem(identifier));
  return {L"Local\\" + stem + L".instance", stem + L".handover"};
}

}  // namespace shell::single_instance
