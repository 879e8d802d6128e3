/*
 * Judges permission requests, and converts the remembered notification answers between a map and
 * JSON text. Reading is lenient: an entry it cannot use is dropped, which leaves that origin
 * without an answer. The caller looks up the origin's answer and passes it in.
 */
#include "page_permissions.h"

#include <nlohmann/json.hpp>

namespace shell {

PermissionVerdict decide_permission(PagePermission permission, bool own_origin,
                                    std::optional<bool> remembered) {
  // Tested before the remembered answer, so a stored allow cannot grant another origin or another
  // permission.
  if (!own_origin || permission != PagePermission::notifications) return PermissionVerdict::deny;
  if (!remembered) return PermissionVerdict::ask;
  return *remembered ? PermissionVerdict::allow : PermissionVerdict::deny;
}

PagePermission permission_of_query_name(std::string_view name) {
  if (name == "notifications") return PagePermission::notifications;
  if (name == "geolocation") return PagePermission::geolocation;
  if (name == "camera") return PagePermission::camera;
  if (name == "microphone") return PagePermission::microphone;
  if (name == "clipboard-read") return PagePermission::clipboard_read;
  // pointer_lock and device_info have no name here, so a query for them ends as other.
  return PagePermission::other;
}

RememberedAnswers parse_permissions_file(std::string_view text) {
  RememberedAnswers out;
  // With exceptions turned off, malformed text gives a discarded value, which fails the object
  // check below.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return out;
  for (const auto& [origin, answers] : doc.items()) {
    if (!answers.is_object()) continue;
    const auto it = answers.find("notifications");
    if (it == answers.end() || !it->is_string()) continue;
    const std::string& answer = it->get_ref<const std::string&>();
    if (answer == "allow") out.insert_or_assign(origin, true);
    if (answer == "deny") out.insert_or_assign(origin, false);
  }
  return out;
}

std::string serialize_permissions_file(const RememberedAnswers& notifications) {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [origin, allowed] : notifications) {
    doc[origin] = {{"notifications", allowed ? "allow" : "deny"}};
  }
  return doc.dump(2) + "\n";
}

}  // namespace shell
