#include "access_control.h"

#include <algorithm>
#include <map>

namespace shell {
namespace {

using Catalogue = std::map<std::string_view, const Permission*, std::less<>>;

Result<void> expand(const Catalogue& catalogue, std::string_view identifier, AccessRule& rule,
                    std::set<std::string, std::less<>>& visiting) {
  auto it = catalogue.find(identifier);
  if (it == catalogue.end()) {
    return Error{"capability " + rule.capability + ": unknown permission " +
                 std::string(identifier)};
  }
  if (!visiting.insert(std::string(identifier)).second) return ok();  // already expanded
  const Permission& p = *it->second;
  rule.allowed.insert(p.allow.begin(), p.allow.end());
  rule.denied.insert(p.deny.begin(), p.deny.end());
  for (const std::string& member : p.permissions) {
    if (Result<void> r = expand(catalogue, member, rule, visiting); !r) return r;
  }
  return ok();
}

bool matches_label(const std::vector<std::string>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [label](const std::string& p) { return p == "*" || p == label; });
}

bool matches_origin(const AccessRule& rule, std::string_view origin) {
  if (is_builtin_origin(origin)) return rule.local;
  return std::find(rule.remote_origins.begin(), rule.remote_origins.end(), origin) !=
         rule.remote_origins.end();
}

}  // namespace

Result<AccessTable> resolve_access(const std::vector<Capability>& capabilities,
                                   const std::vector<Permission>& catalogue) {
  Catalogue by_id;
  for (const Permission& p : catalogue) by_id.emplace(p.identifier, &p);

  AccessTable table;
  for (const Capability& c : capabilities) {
    AccessRule rule;
    rule.capability = c.identifier;
    rule.windows = c.windows;
    rule.webviews = c.webviews;
    rule.local = c.local;
    rule.remote_origins = c.remote_urls;
    std::set<std::string, std::less<>> visiting;
    for (const std::string& id : c.permissions) {
      if (Result<void> r = expand(by_id, id, rule, visiting); !r) return r.error();
    }
    table.rules.push_back(std::move(rule));
  }
  return table;
}

bool is_builtin_origin(std::string_view origin) noexcept {
  return origin == "app://localhost" || origin == "http://app.localhost";
}

bool is_allowed(const AccessTable& table, std::string_view window, std::string_view webview,
                std::string_view origin, std::string_view command) {
  bool allowed = false;
  for (const AccessRule& rule : table.rules) {
    if (!matches_label(rule.windows, window) || !matches_label(rule.webviews, webview) ||
        !matches_origin(rule, origin)) {
      continue;
    }
    if (rule.denied.contains(command)) return false;
    if (rule.allowed.contains(command)) allowed = true;
  }
  return allowed;
}

}  // namespace shell
