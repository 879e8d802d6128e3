/*
 * Builds the key path, description and command line for the registry code, each from its argument
 * alone.
 */
#include "deep_link/win32/url_protocol.h"

#include "win32/utf16.h"

namespace shell::deep_link {

std::wstring url_protocol_key(std::string_view scheme) {
  return L"Software\\Classes\\" + win32::to_utf16(scheme);
}

std::wstring url_protocol_description(std::string_view identifier) {
  return L"URL:" + win32::to_utf16(identifier) + L" protocol";
}

std::wstring url_protocol_open_command(std::wstring_view executable_path) {
  if (executable_path.empty() || executable_path.find(L'"') != std::wstring_view::npos) return {};
  // The quotes keep a path with spaces in one piece: C:\a b\x.exe becomes "C:\a b\x.exe" "%1".
  return L"\"" + std::wstring(executable_path) + L"\" \"%1\"";
}

}  // namespace shell::deep_link
