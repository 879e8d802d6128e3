/*
 * Reads the remembered answers once, at construction, and from then on decides from the map in
 * memory; the file is only written after that. The map's key is the serialized origin: verdict
 * looks it up with origin_of, so an answer must be remembered under the string prompt_origin gives
 * for the same page.
 */
#include "permission_answers.h"

#include <utility>

#include "settings_file.h"
#include "page_origin.h"

namespace shell {

PermissionAnswers::PermissionAnswers(std::optional<std::filesystem::path> file,
                                     OwnOriginHook own_origin)
    : file_(std::move(file)), own_origin_(std::move(own_origin)) {
  // Without a file the answers last for this run only.
  if (!file_) return;
  if (auto text = read_settings_file(*file_)) remembered_ = parse_permissions_file(*text);
}

PermissionAnswers PermissionAnswers::for_app(std::string_view identifier,
                                             OwnOriginHook own_origin) {
  return PermissionAnswers(settings_file_path(identifier, kPermissionsFileName),
                           std::move(own_origin));
}

PermissionVerdict PermissionAnswers::verdict(PagePermission permission,
                                             std::string_view page_uri) const {
  auto url = parse_url(page_uri);
  const bool own = url && own_origin_ && own_origin_(*url);
  std::optional<bool> remembered;
  if (url) {
    if (auto it = remembered_.find(origin_of(*url)); it != remembered_.end()) {
      remembered = it->second;
    }
  }
  return decide_permission(permission, own, remembered);
}

void PermissionAnswers::remember(const std::string& origin, bool allowed) {
  // The empty string is what prompt_origin gives for a URI that does not parse, and verdict never
  // looks it up.
  if (origin.empty()) return;
  remembered_.insert_or_assign(origin, allowed);
  // The whole map is rewritten on each answer. A failed write is ignored here: the answer still
  // holds in memory.
  if (file_) (void)write_settings_file(*file_, serialize_permissions_file(remembered_));
}

PermissionAnswers::Known PermissionAnswers::own_answers() const {
  Known known;
  for (const auto& [origin, allowed] : remembered_) {
    auto url = parse_url(origin);
    // With no hook set no origin counts as own, so both lists stay empty.
    if (!url || !own_origin_ || !own_origin_(*url)) continue;
    (allowed ? known.allowed : known.refused).push_back(origin);
  }
  return known;
}

std::string prompt_origin(std::string_view page_uri) {
  auto url = parse_url(page_uri);
  return url ? origin_of(*url) : std::string();
}

std::string prompt_host(std::string_view origin) {
  auto url = parse_url(origin);
  return url ? std::string(url->get_hostname()) : std::string(origin);
}

}  // namespace shell
