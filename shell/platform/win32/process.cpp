#include "win32/process.h"

#include <windows.h>

#include <shellapi.h>

#include "win32/utf16.h"

namespace shell::win32 {

std::wstring executable_path() {
  // Long paths (\\?\...) can pass MAX_PATH; grow until the name fits.
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

std::vector<std::string> process_arguments() {
  int argc = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  std::vector<std::string> out;
  if (argv == nullptr) return out;
  out.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) out.push_back(to_utf8(argv[i]));
  ::LocalFree(argv);
  return out;
}

std::string working_directory() {
  const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return {};
  std::wstring dir(n, L'\0');
  const DWORD written = ::GetCurrentDirectoryW(n, dir.data());
  dir.resize(written < n ? written : 0);
  return to_utf8(dir);
}

}  // namespace shell::win32
