/*
 * Checks URL scheme names and picks the usable ones out of the settings JSON. The reader goes down
 * to the list one type check at a time, then puts each string through the same name check that the
 * Windows registration applies before it touches the registry.
 */
#include "deep_link/schemes.h"

#include <algorithm>

namespace shell::deep_link {
namespace {

bool is_lower_alpha(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_valid_scheme_name(std::string_view name) noexcept {
  if (name.empty() || !is_lower_alpha(name.front())) return false;
  // The first character was checked above, so a one-letter name leaves an empty range, which
  // passes.
  return std::all_of(name.begin() + 1, name.end(), [](char c) {
    return is_lower_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
  });
}

std::vector<std::string> schemes_from_settings(const nlohmann::json& settings) {
  std::vector<std::string> schemes;
  if (!settings.is_object()) return schemes;
  auto desktop = settings.find("desktop");
  if (desktop == settings.end() || !desktop->is_object()) return schemes;
  auto list = desktop->find("schemes");
  if (list == desktop->end() || !list->is_array()) return schemes;
  for (const auto& entry : *list) {
    if (!entry.is_string()) continue;
    const auto& name = entry.get_ref<const std::string&>();
    if (!is_valid_scheme_name(name)) continue;
    // The first occurrence keeps its place: ["b", "a", "b"] gives b, a.
    if (std::find(schemes.begin(), schemes.end(), name) != schemes.end()) continue;
    schemes.push_back(name);
  }
  return schemes;
}

}  // namespace shell::deep_link
