// What registering a URL scheme for the current user writes under HKCU\Software\Classes\<scheme>,
// decided without touching the registry.
#pragma once

#include <string>
#include <string_view>

namespace shell::deep_link {

// "Software\Classes\<scheme>", below HKEY_CURRENT_USER; the scheme must be a valid name.
std::wstring url_protocol_key(std::string_view scheme);

// The scheme key's default value: "URL:" + identifier + " protocol".
std::wstring url_protocol_description(std::string_view identifier);

// shell\open\command: the quoted executable and the quoted link, so that the system passes the
// link as one argument; a link that breaks out of the quotes yields more than one argument,
// which the launch check refuses. Empty when the path itself holds a quote.
std::wstring url_protocol_open_command(std::wstring_view executable_path);

}  // namespace shell::deep_link
