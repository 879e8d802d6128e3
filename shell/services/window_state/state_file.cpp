/*
 * Converts between JSON text and the map of window labels to saved states. Reading is strict at
 * two levels: text that is not one JSON object yields nullopt, while an entry with a missing,
 * mistyped or out-of-range field is dropped alone and the other labels survive. Writing emits the
 * same ten keys that reading requires, so a key newly required by the reader makes it drop entries
 * saved without it.
 */
#include "window_state/state_file.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace shell::window_state {
namespace {

// Leaves `*out` untouched on failure. A number written with a fraction, such as 800.0, is parsed
// as floating point and so is refused.
template <class Int>
bool read_integer(const nlohmann::json& entry, const char* key, Int* out) {
  const auto it = entry.find(key);
  if (it == entry.end() || !it->is_number_integer()) return false;
  // The parser stores non-negative integers as unsigned; comparing them as such keeps values above
  // the int64 range from wrapping negative and passing.
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
    *out = static_cast<Int>(v);
    return true;
  }
  const auto v = it->get<std::int64_t>();
  // Only negative numbers from parsed text get here; with an unsigned Int the minimum is 0, so -1
  // is refused.
  if (v < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
      v > static_cast<std::int64_t>(std::numeric_limits<Int>::max())) {
    return false;
  }
  *out = static_cast<Int>(v);
  return true;
}

bool read_bool(const nlohmann::json& entry, const char* key, bool* out) {
  const auto it = entry.find(key);
  if (it == entry.end() || !it->is_boolean()) return false;
  *out = it->get<bool>();
  return true;
}

std::optional<WindowState> read_entry(const nlohmann::json& entry) {
  if (!entry.is_object()) return std::nullopt;
  WindowState s;
  // Reading stops at the first bad field, leaving `s` partly filled, so it must not be returned
  // then.
  const bool complete =
      read_integer(entry, "width", &s.width) && read_integer(entry, "height", &s.height) &&
      read_integer(entry, "x", &s.x) && read_integer(entry, "y", &s.y) &&
      read_integer(entry, "prev_x", &s.prev_x) && read_integer(entry, "prev_y", &s.prev_y) &&
      read_bool(entry, "maximized", &s.maximized) && read_bool(entry, "visible", &s.visible) &&
      read_bool(entry, "decorated", &s.decorated) && read_bool(entry, "fullscreen", &s.fullscreen);
  if (!complete) return std::nullopt;
  return s;
}

}  // namespace

std::optional<WindowStates> parse_state_file(std::string_view text) {
  // JSON never holds a raw NUL; the reader would take one for the end of the text.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return std::nullopt;  // also a parse error, which is "discarded"
  WindowStates states;
  for (const auto& [label, value] : doc.items()) {
    if (auto state = read_entry(value)) states.insert_or_assign(label, *state);
  }
  return states;
}

std::string serialize_state_file(const WindowStates& states) {
  // The ordered variant writes keys in insertion order instead of sorting them.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (const auto& [label, s] : states) {
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["width"] = s.width;
    entry["height"] = s.height;
    entry["x"] = s.x;
    entry["y"] = s.y;
    entry["prev_x"] = s.prev_x;
    entry["prev_y"] = s.prev_y;
    entry["maximized"] = s.maximized;
    entry["visible"] = s.visible;
    entry["decorated"] = s.decorated;
    entry["fullscreen"] = s.fullscreen;
    doc[label] = std::move(entry);
  }
  // A label that is not valid UTF-8 is written with U+FFFD rather than failing the whole file.
  return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace shell::window_state
