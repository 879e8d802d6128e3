// The Win32/WebView2 backend as a factory; the program links it in
// (shell/src/win32/backend_loader.cpp).
#pragma once

#include <memory>

#include "../src/backend.h"

namespace shell::win32 {

std::unique_ptr<Backend> make_webview2_backend();

}  // namespace shell::win32
