// Windows form: the roaming application-data folder, which follows the user between machines.
#include "app_config_dir.h"

#include <windows.h>

#include <knownfolders.h>

#include "win32/known_folder.h"
#include "win32/utf16.h"

namespace shell {
namespace {

// A folder name that cannot climb out of or reach past the roaming folder.
bool is_single_folder_name(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  return name.find_first_of(L"\\/:*?\"<>|") == std::wstring_view::npos && name.back() != L'.' &&
         name.back() != L' ';
}

}  // namespace

std::optional<std::filesystem::path> app_config_dir(std::string_view identifier) {
  const std::wstring folder = win32::to_utf16(identifier);
  if (!is_single_folder_name(folder)) return std::nullopt;
  const auto roaming = win32::known_folder_path(FOLDERID_RoamingAppData);
  if (!roaming) return std::nullopt;
  std::filesystem::path path(*roaming);
  path /= folder;
  return path;
}

}  // namespace shell
