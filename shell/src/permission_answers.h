// One window's side of page permissions: the answers the user gave in earlier runs (kept in the
// application's settings folder), what to answer the page that asks now, and the answer a prompt
// brings back. Which permission gets what: page_permissions.h; the engine's request types and the
// prompt itself stay in the backend.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page_permissions.h"
#include "shell/window.h"

namespace shell {

class PermissionAnswers {
 public:
  // The answers in `file` (none when there is no file); `own_origin` tells the window's own pages.
  PermissionAnswers(std::optional<std::filesystem::path> file, OwnOriginHook own_origin);
  // The application's file (settings_file.h).
  static PermissionAnswers for_app(std::string_view identifier, OwnOriginHook own_origin);

  // The main frame's page at `page_uri` asks: the engine names no requesting frame for most
  // requests, so the page decides.
  PermissionVerdict verdict(PagePermission permission, std::string_view page_uri) const;
  // The user answered the prompt for `origin`: kept for the next run at once. A prompt dismissed
  // without an answer is no answer (refused this time, asked again next time).
  void remember(const std::string& origin, bool allowed);

  // The remembered answers of the window's own origins, for an engine that hands them to pages
  // before they ask (Notification.permission).
  struct Known {
    std::vector<std::string> allowed;
    std::vector<std::string> refused;
  };
  Known own_answers() const;

 private:
  std::optional<std::filesystem::path> file_;
  OwnOriginHook own_origin_;
  RememberedAnswers remembered_;
};

// The origin a prompt for the page at `page_uri` is about, "" when it has none to show, and the
// host to name in it (the origin itself when it has no host).
std::string prompt_origin(std::string_view page_uri);
std::string prompt_host(std::string_view origin);

}  // namespace shell
