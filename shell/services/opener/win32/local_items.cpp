// Windows form: ShellExecuteEx for a file or folder, and the shell's folder view with the item
// selected for revealing it.
#include "opener/local_items.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "win32/com_apartment.h"
#include "win32/system_error.h"
#include "win32/utf16.h"

namespace shell::opener {
namespace {

// "C:\..." or "\\server\share\...": rooted at a drive or a share, never relative to the
// current folder or drive.
bool is_absolute(const std::wstring& p) {
  const bool drive = p.size() >= 3 &&
                     ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z')) &&
                     p[1] == L':' && (p[2] == L'\\' || p[2] == L'/');
  const bool unc = p.size() >= 3 && p[0] == L'\\' && p[1] == L'\\';
  return drive || unc;
}

Result<std::wstring> existing_absolute(std::string_view path) {
  const std::wstring p = win32::to_utf16(path);
  if (p.empty() || p.find(L'\0') != std::wstring::npos || !is_absolute(p)) {
    return Error{"not an absolute path: " + std::string(path)};
  }
  if (::GetFileAttributesW(p.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return Error{"no such file or folder: " + std::string(path)};
  }
  return p;
}

struct ItemIdList {
  PIDLIST_ABSOLUTE pidl = nullptr;
  ~ItemIdList() { ::CoTaskMemFree(pidl); }
};

}  // namespace

Result<void> open_path(std::string_view path) {
  auto p = existing_absolute(path);
  if (!p) return p.error();
  win32::ComApartment com;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = nullptr;  // the item's default verb
  info.lpFile = p.value().c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&info)) {
    return Error{"cannot open " + std::string(path) + ": " +
                 win32::system_error_text(::GetLastError())};
  }
  return ok();
}

Result<void> reveal_item_in_dir(std::string_view path) {
  auto p = existing_absolute(path);
  if (!p) return p.error();
  win32::ComApartment com;
  ItemIdList item;
  if (SUCCEEDED(::SHParseDisplayName(p.value().c_str(), nullptr, &item.pidl, 0, nullptr)) &&
      SUCCEEDED(::SHOpenFolderAndSelectItems(item.pidl, 0, nullptr, 0))) {
    return ok();
  }
  // Without a shell folder view (a minimal desktop, Wine), the containing folder is opened with
  // its default handler, as on Linux.
  std::wstring full = p.value();
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  const std::size_t cut = full.find_last_of(L"\\/");
  if (cut == std::wstring::npos || cut + 1 == full.size()) {
    return Error{"the root folder has no containing folder"};
  }
  const std::wstring folder = full.substr(0, cut == 2 ? 3 : cut);
  return open_path(win32::to_utf8(folder));
}

}  // namespace shell::opener
