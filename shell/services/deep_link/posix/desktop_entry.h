// The desktop entry that declares this executable the handler of its URL schemes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell::deep_link::posix {

// One argument of an Exec key, quoted by the Desktop Entry rules: arguments holding a reserved
// character are put in double quotes with '"', '`', '$' and '\' escaped by a backslash, and
// every '%' is doubled so it is not a field code. The key file's own escaping comes on top
// (exec_value).
std::string quote_exec_argument(std::string_view argument);

// A string value as a key file writes it: '\' and control characters escaped.
std::string escape_key_file_value(std::string_view value);

// The Exec value for `executable`, followed by " %u" (the URL to open).
std::string exec_value(std::string_view executable);

struct DesktopEntry {
  std::string name;        // Name=
  std::string executable;  // absolute path of the program
  std::string icon;        // Icon= (an icon theme name); also StartupWMClass=, the window's class
  std::vector<std::string> schemes;
};

// The whole file, UTF-8, one MimeType=x-scheme-handler/<scheme>; per scheme. The keys of the
// packaged entry, but hidden from menus (NoDisplay=true): it exists only to handle the schemes
// for a program that was not installed, and must not add a second launcher beside a packaged one.
std::string desktop_entry_text(const DesktopEntry& entry);

}  // namespace shell::deep_link::posix
