/*
 * Splits a locale name at its dashes and walks the parts with one index, which moves on only when
 * a part is accepted as script or region. A part that fits neither makes the whole result empty,
 * so no partly converted tag gets out.
 */
#include "ui_language.h"

#include <algorithm>
#include <vector>

namespace shell {
namespace {

bool alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool all(std::string_view s, bool (*pred)(char)) {
  return !s.empty() && std::all_of(s.begin(), s.end(), pred);
}
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string ui_language_tag(std::string_view name) {
  if (auto sort = name.find('_'); sort != std::string_view::npos) name = name.substr(0, sort);
  std::vector<std::string_view> parts;
  // Empty parts are kept, so "en-" gives "en" and "", and the empty one fails the region check.
  while (true) {
    const auto dash = name.find('-');
    parts.push_back(name.substr(0, dash));
    if (dash == std::string_view::npos) break;
    name = name.substr(dash + 1);
  }
  if (parts.size() > 3) return {};
  const std::string_view language = parts[0];
  if (language.size() < 2 || language.size() > 3 || !all(language, alpha)) return {};
  std::string tag;
  for (char c : language) tag += lower(c);
  std::size_t i = 1;
  // Four letters are a script: "sr-latn-rs" gives "Latn" and moves on to "rs". Otherwise i stays,
  // and the same part is tried as the region.
  if (i < parts.size() && parts[i].size() == 4 && all(parts[i], alpha)) {
    tag += '-';
    tag += upper(parts[i][0]);
    for (char c : parts[i].substr(1)) tag += lower(c);
    ++i;
  }
  if (i < parts.size()) {
    const std::string_view region = parts[i];
    const bool ok =
        (region.size() == 2 && all(region, alpha)) || (region.size() == 3 && all(region, digit));
    if (!ok) return {};
    tag += '-';
    for (char c : region) tag += upper(c);
    ++i;
  }
  // A part left over rejects the name: in "en-US-GB", "US" is taken as the region and "GB"
  // remains.
  return i == parts.size() ? tag : std::string();
}

}  // namespace shell
