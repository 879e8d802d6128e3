// The permission gate of the page bridge, as pure code: the grants resolved against the
// permission catalogue into an access table, and the question whether a page may run a command.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_config.h"
#include "shell/result.h"

namespace shell {

// Who a resolved grant applies to, and what it allows and denies.
struct AccessRule {
  std::string capability;
  std::vector<std::string> windows;   // labels, "*" for all
  std::vector<std::string> webviews;  // labels, "*" for all
  bool local = false;                 // the built-in content origin
  std::vector<std::string> remote_origins;
  std::set<std::string, std::less<>> allowed;
  std::set<std::string, std::less<>> denied;
};

struct AccessTable {
  std::vector<AccessRule> rules;
};

// Expands each capability's permissions (sets included, recursively) into commands. A permission
// that the catalogue does not define is an error: a grant that names nothing is a mistake.
Result<AccessTable> resolve_access(const std::vector<Capability>& capabilities,
                                   const std::vector<Permission>& catalogue);

// Built-in content origins: "app://localhost" (Linux) and "http://app.localhost" (Windows).
bool is_builtin_origin(std::string_view origin) noexcept;

// True when some rule that matches the window, web view and origin allows the command and no
// matching rule denies it. Everything else is refused, unknown commands included.
bool is_allowed(const AccessTable& table, std::string_view window, std::string_view webview,
                std::string_view origin, std::string_view command);

}  // namespace shell
