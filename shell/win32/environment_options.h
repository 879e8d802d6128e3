// The engine environment's options (ICoreWebView2EnvironmentOptions), as an object of our own:
// the SDK's helper class needs WRL, which MinGW-w64 lacks. The loader reads the options once,
// while it creates the environment.
#pragma once

#include <string>

#include <WebView2.h>

#include "com.h"

namespace shell::win32 {

// The runtime version that matches the SDK the client is built with (1.0.3351.48): the IDL's
// default for TargetCompatibleBrowserVersion, which the loader checks the installed runtime
// against.
inline constexpr wchar_t kTargetCompatibleBrowserVersion[] = L"138.0.3351.48";

// Options with `language` (a BCP 47 tag; empty: the engine's own default) and nothing else
// beyond the defaults.
ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(const std::string& language);

// The first of the user's preferred display languages as a BCP 47 tag; empty when the system
// names none that makes a tag.
std::string first_preferred_ui_language();

}  // namespace shell::win32
