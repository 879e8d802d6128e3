// Win32 speaks UTF-16, the rest of the program UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace shell::win32 {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring to_utf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string to_utf8(std::wstring_view utf16);

}  // namespace shell::win32
