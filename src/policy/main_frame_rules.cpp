#include "policy/main_frame_rules.h"

#include <shell/fixed_names.h>

#include <initializer_list>
#include <string_view>

namespace orvane::policy {
namespace {

// The engine's URL filters are regular expressions over the whole normalised URL, matched
// without regard to case. Everything but letters and digits is escaped.
std::string regex_literal(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain) out += '\\';
    out += c;
  }
  return out;
}

// As a JSON string's contents: the filters hold backslashes.
std::string json_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

// Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) on chains of std::string "+".
void append_rule(std::string& out, std::initializer_list<std::string_view> filter,
                 std::string_view action, std::string_view context = "top-frame") {
  out.append(R"({"trigger":{"url-filter":")");
  for (const std::string_view part : filter) out.append(part);
  out.append(R"(","resource-type":["document"],"load-context":[")");
  out.append(context);
  out.append(R"("]},"action":{"type":")");
  out.append(action);
  out.append(R"("}})");
}

// A user name and password may come before the host; the host ends where the port or the path
// begins (a normalised web URL always has a path), so "https://<host>@elsewhere/" and
// "https://<host>.elsewhere/" do not match. Written as JSON text: backslashes doubled.
constexpr std::string_view web = "^https?://([^/@?#]*@)?";
constexpr std::string_view port_then_path = "(:[0-9]+)?/";

}  // namespace

std::string main_frame_rules(const BrandProfile& profile) {
  std::string out = "[";
  append_rule(out, {".*"}, "block");
  const auto allow = [&out](std::initializer_list<std::string_view> filter) {
    out.append(",");
    append_rule(out, filter, "ignore-previous-rules");
  };
  const std::string builtin = json_text(regex_literal(shell::kBuiltinScheme));
  const std::string asset = json_text(regex_literal(shell::kAssetScheme));
  const std::string builtin_host = json_text(regex_literal(shell::kBuiltinHost));
  allow({"^", builtin, ":"});
  allow({"^", asset, ":"});
  allow({web, "localhost", port_then_path});
  allow({web, builtin_host, port_then_path});
  for (const std::string_view host : profile.allowed_hosts) {
    allow({web, json_text(regex_literal(host)), port_then_path});
  }
  for (const std::string_view domain : profile.allowed_parent_domains) {
    // Any host text ending in ".<domain>", as the policy reads it.
    allow({web, "[^/:@?#]*\\\\.", json_text(regex_literal(domain)), port_then_path});
  }
  // The shell's built-in content is never a frame of a page: framed in a brand page, the start
  // page's offline notice would speak for the program.
  out.append(",");
  append_rule(out, {"^", builtin, ":"}, "block", "child-frame");
  out.append("]");
  return out;
}

}  // namespace orvane::policy
