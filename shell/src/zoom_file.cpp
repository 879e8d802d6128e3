/*
 * Clamps on reading as well as writing, so an edited file cannot give a level outside the range.
 */
#include "zoom_file.h"

#include <nlohmann/json.hpp>

#include "key_actions.h"

namespace shell {

std::optional<double> parse_zoom_file(std::string_view text) {
  // With false, malformed text gives a discarded value instead of an exception, and is_object()
  // rejects it.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  const auto it = doc.find("zoom_level");
  if (it == doc.end() || !it->is_number()) return std::nullopt;
  return clamp_zoom_level(it->get<double>());
}

std::string serialize_zoom_file(double level) {
  return nlohmann::json{{"zoom_level", clamp_zoom_level(level)}}.dump(2) + "\n";
}

}  // namespace shell
