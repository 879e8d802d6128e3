// Windows form of the user's folders: configuration and data roam with the user, the cache
// stays on the machine.
#include "user_dirs.h"

#include <windows.h>

#include <knownfolders.h>

#include "win32/known_folder.h"
#include "win32/utf16.h"

namespace shell {
namespace {

std::string folder(REFKNOWNFOLDERID id) {
  return win32::to_utf8(win32::known_folder_path(id).value_or(L""));
}

}  // namespace

std::string user_config_dir() { return folder(FOLDERID_RoamingAppData); }
std::string user_data_dir() { return folder(FOLDERID_RoamingAppData); }
std::string user_cache_dir() { return folder(FOLDERID_LocalAppData); }
std::string user_home_dir() { return folder(FOLDERID_Profile); }

std::string temp_dir() {
  wchar_t buf[MAX_PATH + 1];
  DWORD n = ::GetTempPathW(MAX_PATH + 1, buf);
  if (n == 0 || n > MAX_PATH) return {};
  // "C:\Users\me\AppData\Local\Temp\" without its final separator, like the other folders.
  if (n > 3 && buf[n - 1] == L'\\') --n;
  return win32::to_utf8(std::wstring_view(buf, n));
}

}  // namespace shell
