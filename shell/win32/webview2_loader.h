// The WebView2 loader, WebView2Loader.dll beside the executable, loaded when the display opens,
// and the engine's environment it makes.
#pragma once

#include <string>

#include <WebView2.h>

#include "com.h"
#include "shell/result.h"

namespace shell::win32 {

struct EnvironmentError {
  std::string message;
  // No WebView2 Runtime is installed: the user has to install it.
  bool runtime_missing = false;
};

// Loads the loader from the executable's folder only, and asks it for an environment whose user
// data lives in `user_data_folder`, with `options`, running the messages of the calling thread
// until it answers.
ComPtr<ICoreWebView2Environment> create_environment(const std::wstring& user_data_folder,
                                                    ICoreWebView2EnvironmentOptions* options,
                                                    EnvironmentError& error);

// Whether an HRESULT of environment creation says there is no runtime to use.
bool means_runtime_missing(HRESULT hr) noexcept;

// Tells the user, in a message box, that the WebView2 Runtime is needed and where to get it.
void show_runtime_missing_message(const std::string& product_name);

}  // namespace shell::win32
