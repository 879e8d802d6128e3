#include "win32/known_folder.h"

#include <shlobj.h>

namespace shell::win32 {

std::optional<std::wstring> known_folder_path(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  const HRESULT hr = ::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  std::optional<std::wstring> out;
  if (SUCCEEDED(hr) && path != nullptr) out = std::wstring(path);
  // Freed whether or not the call succeeded, as the documentation asks.
  ::CoTaskMemFree(path);
  return out;
}

}  // namespace shell::win32
