// What the current process was started with, in UTF-8. The C runtime's argv is in the ANSI code
// page and loses every character outside it, so the wide command line is the source.
#pragma once

#include <string>
#include <vector>

namespace shell::win32 {

// The full path of the running executable, in UTF-16 as the registry and CreateProcess want it.
std::wstring executable_path();
// The command line split as the C runtime splits it (CommandLineToArgvW), the program first.
std::vector<std::string> process_arguments();
std::string working_directory();

}  // namespace shell::win32
