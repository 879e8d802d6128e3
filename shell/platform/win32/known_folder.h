// The current user's standard folders, as the system names them (they may be redirected, and
// they hold non-ASCII characters when the user's name does).
#pragma once

#include <windows.h>

#include <shtypes.h>

#include <optional>
#include <string>

namespace shell::win32 {

// FOLDERID_RoamingAppData, FOLDERID_LocalAppData, FOLDERID_Profile ...; nullopt when the system
// has no such folder for this user.
std::optional<std::wstring> known_folder_path(REFKNOWNFOLDERID id);

}  // namespace shell::win32
