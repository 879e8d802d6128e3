#include "webview2_loader.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>

#include "win32/process.h"
#include "win32/system_error.h"
#include "win32/utf16.h"

namespace shell::win32 {
namespace {

constexpr wchar_t kLoaderFile[] = L"WebView2Loader.dll";

using CreateEnvironmentFn =
    HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

std::string hresult_text(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
  return code;
}

}  // namespace

bool means_runtime_missing(HRESULT hr) noexcept {
  return hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
         hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) ||
         hr == HRESULT_FROM_WIN32(ERROR_PRODUCT_UNINSTALLED);
}

ComPtr<ICoreWebView2Environment> create_environment(const std::wstring& user_data_folder,
                                                    ICoreWebView2EnvironmentOptions* options,
                                                    EnvironmentError& error) {
  // A full path, and the loader's own dependencies from its folder and System32 only: never
  // the current directory or PATH.
  const std::wstring path =
      (std::filesystem::path(executable_path()).parent_path() / kLoaderFile).wstring();
  HMODULE loader = ::LoadLibraryExW(
      path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (loader == nullptr) {
    error.message = "cannot load " + to_utf8(path) + ": " + system_error_text(::GetLastError());
    return nullptr;
  }
  auto create = reinterpret_cast<CreateEnvironmentFn>(reinterpret_cast<void*>(
      ::GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")));
  if (create == nullptr) {
    error.message = to_utf8(path) + " is not the WebView2 loader";
    return nullptr;
  }

  bool answered = false;
  HRESULT result = E_FAIL;
  ComPtr<ICoreWebView2Environment> environment;
  auto done = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [&](HRESULT hr, ICoreWebView2Environment* created) -> HRESULT {
        answered = true;
        result = hr;
        if (SUCCEEDED(hr) && created != nullptr) environment = ComPtr(created);
        return S_OK;
      });
  HRESULT started = create(nullptr, user_data_folder.c_str(), options, done.get());
  if (SUCCEEDED(started)) {
    MSG msg;
    while (!answered && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  } else {
    result = started;
  }
  if (environment) return environment;
  if (SUCCEEDED(result)) result = E_FAIL;
  error.runtime_missing = means_runtime_missing(result);
  error.message =
      error.runtime_missing
          ? "the Microsoft Edge WebView2 Runtime is not installed (" + hresult_text(result) + ")"
          : "the web engine could not start (" + hresult_text(result) + ")";
  return nullptr;
}

void show_runtime_missing_message(const std::string& product_name) {
  const std::wstring title = to_utf16(product_name);
  const std::wstring text = to_utf16(
      product_name +
      " needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer.\n\n"
      "Download the Evergreen Runtime from Microsoft at "
      "https://developer.microsoft.com/microsoft-edge/webview2/ , install it, then start " +
      product_name + " again.");
  ::MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace shell::win32
