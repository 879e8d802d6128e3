#include "win32/system_error.h"

#include <windows.h>

#include <cstdio>
#include <string_view>

#include "win32/handle.h"
#include "win32/utf16.h"

namespace shell::win32 {

std::string system_error_text(unsigned long code) {
  UniqueLocalText buffer;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD n =
      ::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<LPWSTR>(buffer.put()), 0, nullptr);
  std::wstring_view text(buffer.get(), n);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.remove_suffix(1);
  }
  // Appended piecewise: GCC 12 warns falsely (-Wrestrict) on a chain of + here
  // (https://gcc.gnu.org/bugzilla/show_bug.cgi?id=105329). Can go once the MinGW-w64 compiler is
  // newer than GCC 12 and the chain builds without the warning under -Werror.
  std::string out = text.empty() ? std::string("error") : to_utf8(text) + ".";
  out += " (";
  if (code > 0xFFFF) {
    // An HRESULT: read in hexadecimal everywhere.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", code);
    out += hex;
  } else {
    out += std::to_string(code);
  }
  out += ')';
  return out;
}

}  // namespace shell::win32
