// Per-user registration of this executable as the handler of URL schemes. One implementation per
// platform: posix/ (desktop entry + GIO default handler), win32/ (HKCU\Software\Classes).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/result.h"

namespace shell::deep_link {

struct Registration {
  std::string identifier;    // bundle identifier: names the desktop entry / describes the scheme
  std::string product_name;  // the name the desktop shows
  std::vector<std::string> schemes;  // valid scheme names, every one this executable handles
};

// Makes the running executable the current user's default handler of every scheme of `r`.
// Failures are returned, never thrown.
Result<void> register_schemes(const Registration& r);
// Stops handling `scheme` for the current user; no error when it was not registered.
Result<void> unregister_scheme(const Registration& r, std::string_view scheme);
// Whether the current user's default handler of `scheme` is this application.
Result<bool> is_registered(const Registration& r, std::string_view scheme);

}  // namespace shell::deep_link
