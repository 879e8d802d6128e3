// The system's own wording for a Win32 error code.
#pragma once

#include <string>

namespace shell::win32 {

// "The system cannot find the file specified. (2)"; "error (0x80040154)" when the system has no
// text for it. Also takes HRESULTs.
std::string system_error_text(unsigned long code);

}  // namespace shell::win32
