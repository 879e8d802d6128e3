// Windows form of the scheme registration: HKCU\Software\Classes\<scheme>, which needs no
// administrator rights and which the system merges into HKEY_CLASSES_ROOT for this user.
//   <scheme>                       (Default) = "URL:<identifier> protocol", "URL Protocol" = ""
//   <scheme>\shell\open\command    (Default) = "\"<executable>\" \"%1\""
#include "deep_link/registration.h"

#include <windows.h>

#include "deep_link/schemes.h"
#include "deep_link/win32/registration_win32.h"
#include "deep_link/win32/url_protocol.h"
#include "win32/handle.h"
#include "win32/process.h"
#include "win32/system_error.h"
#include "win32/utf16.h"

namespace shell::deep_link {
namespace {

// The registry functions return their status instead of setting the thread's last error, so `rc`
// has to be passed in.
Error registry_error(const char* what, const std::wstring& path, LSTATUS rc) {
  return Error{std::string(what) + " HKCU\\" + shell::win32::to_utf8(path) + ": " +
               shell::win32::system_error_text(static_cast<unsigned long>(rc))};
}

// Opens the key when it exists and creates it, with missing parents, when it doesn't, so
// registering again works like the first time. The handle is good for writing values only, and the
// returned UniqueKey owns it.
Result<shell::win32::UniqueKey> create_key(const std::wstring& path) {
  shell::win32::UniqueKey key;
  const LSTATUS rc =
      ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, key.put(), nullptr);
  if (rc != ERROR_SUCCESS) return registry_error("cannot create", path, rc);
  return key;
}

// name nullptr: the key's default value.
Result<void> set_string(HKEY key, const std::wstring& path, const wchar_t* name,
                        const std::wstring& value) {
  // The size is in bytes and counts the terminating null, as REG_SZ expects: "abc" is (3 + 1) * 2
  // = 8 bytes, and an empty string still writes 2.
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  const LSTATUS rc =
      ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
  if (rc != ERROR_SUCCESS) return registry_error("cannot write to", path, rc);
  return ok();
}

// The open command registered for `scheme`, or nothing when there is none.
std::optional<std::wstring> registered_command(std::string_view scheme) {
  const std::wstring path = url_protocol_key(scheme) + L"\\shell\\open\\command";
  DWORD bytes = 0;
  // With no buffer, this call only asks for the size. A missing key, a missing default value and a
  // value that isn't REG_SZ all end here as "nothing registered".
  if (::RegGetValueW(HKEY_CURRENT_USER, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // One character more than reported: 20 bytes give 11 characters, so the second call is offered
  // 22 bytes. If the value has grown beyond that in between, that call fails and the result is
  // nothing.
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (::RegGetValueW(HKEY_CURRENT_USER, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value.data(),
                     &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Cuts the terminator and the spare characters, because the comparison in is_registered goes by
  // size() and would count them.
  value.resize(wcsnlen(value.c_str(), value.size()));
  return value;
}

// File paths compare without regard to case on Windows.
bool same_text_ignoring_case(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Writes the scheme key's two values first and the open command last. is_registered looks at the
// command alone, so on a fresh key a failure before the last step leaves the scheme reported as
// not registered.
Result<void> register_scheme(const Registration& r, std::string_view scheme,
                             const std::wstring& command) {
  const std::wstring base = url_protocol_key(scheme);
  auto scheme_key = create_key(base);
  if (!scheme_key) return scheme_key.error();
  if (auto w = set_string(scheme_key.value().get(), base, nullptr,
                          url_protocol_description(r.identifier));
      !w) {
    return w;
  }
  // Windows takes the key for a URL scheme because a value of this name is present; its data
  // doesn't matter.
  if (auto w = set_string(scheme_key.value().get(), base, L"URL Protocol", L""); !w) return w;

  const std::wstring command_path = base + L"\\shell\\open\\command";
  auto command_key = create_key(command_path);
  if (!command_key) return command_key.error();
  return set_string(command_key.value().get(), command_path, nullptr, command);
}

}  // namespace

// The command doesn't depend on the scheme, so it is built once and shared. A failed write stops
// the loop at once, and the schemes written before it stay registered.
Result<void> win32::register_schemes_for(const Registration& r, std::wstring_view executable) {
  // Everything is checked before the first key is written.
  for (const std::string& scheme : r.schemes) {
    if (!is_valid_scheme_name(scheme)) return Error{"not a URL scheme name: \"" + scheme + "\""};
  }
  const std::wstring command = url_protocol_open_command(executable);
  // An empty command is how url_protocol_open_command reports a path that is empty or contains a
  // quote.
  if (command.empty()) return Error{"the executable's path cannot be quoted"};
  for (const std::string& scheme : r.schemes) {
    if (auto w = register_scheme(r, scheme, command); !w) return w;
  }
  return ok();
}

// Uses the same executable path that is_registered later compares with, so both build the same
// command text.
Result<void> register_schemes(const Registration& r) {
  return win32::register_schemes_for(r, shell::win32::executable_path());
}

// Asks is_registered first, so the key is removed only while its open command is the one this
// executable would write. A scheme that was never registered also ends as success.
Result<void> unregister_scheme(const Registration& r, std::string_view scheme) {
  if (!is_valid_scheme_name(scheme)) return Error{"not a URL scheme name"};
  auto registered = is_registered(r, scheme);
  if (!registered) return registered.error();
  // Another program's handler of the scheme is left alone.
  if (!registered.value()) return ok();
  const std::wstring base = url_protocol_key(scheme);
  // Removes the key with all its subkeys and values, since the open command lies three levels
  // below it. A key that disappeared after the check counts as removed.
  const LSTATUS rc = ::RegDeleteTreeW(HKEY_CURRENT_USER, base.c_str());
  if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) {
    return registry_error("cannot remove", base, rc);
  }
  return ok();
}

// Compares the whole command text, quotes and "%1" included, and ignores only case. After the
// executable moves to another folder the answer is therefore false until it registers again. An
// invalid name gives false, not an error.
Result<bool> is_registered(const Registration& r, std::string_view scheme) {
  (void)r;
  if (!is_valid_scheme_name(scheme)) return false;
  const auto command = registered_command(scheme);
  if (!command) return false;
  return same_text_ignoring_case(*command,
                                 url_protocol_open_command(shell::win32::executable_path()));
}

}  // namespace shell::deep_link
