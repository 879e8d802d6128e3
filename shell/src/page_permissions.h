// What the window answers when a page asks for a permission, and the answers it remembers.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

enum class PagePermission {
  notifications,
  geolocation,
  camera,
  microphone,
  pointer_lock,
  device_info,
  clipboard_read,
  other,  // media keys, storage access, anything the engine adds later
};

enum class PermissionVerdict { allow, deny, ask };

// Only the window's own pages (`own_origin`, as the host decides) may get anything, and of the
// permissions only notifications: asked once, then answered as remembered. Everything else is
// refused without asking.
PermissionVerdict decide_permission(PagePermission permission, bool own_origin,
                                    std::optional<bool> remembered);

// The permission a page's query names (the Permissions API's "notifications", "camera", ...).
PagePermission permission_of_query_name(std::string_view name);

// The user's answers per origin ("https://host[:port]"): true allowed, false refused.
// File form: {"https://app.example.com": {"notifications": "allow"}}.
using RememberedAnswers = std::map<std::string, bool, std::less<>>;

inline constexpr std::string_view kPermissionsFileName = ".permissions.json";

// The notification answers a file holds; entries of another form are skipped, a malformed file
// gives none.
RememberedAnswers parse_permissions_file(std::string_view text);
std::string serialize_permissions_file(const RememberedAnswers& notifications);

}  // namespace shell
