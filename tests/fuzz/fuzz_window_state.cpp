// The window-state file reader under arbitrary bytes. Aborts when it accepts what is not a JSON
// object, refuses a JSON object, keeps an entry that is not in the text, or when what it
// accepted does not write out as the ten members in order and read back to the same state.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "window_state/state_file.h"

namespace {

using namespace shell::window_state;

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr std::array<const char*, 10> members = {"width",     "height",    "x",         "y",
                                                 "prev_x",    "prev_y",    "maximized", "visible",
                                                 "decorated", "fullscreen"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto states = parse_state_file(input);

  const bool has_nul = input.find('\0') != std::string_view::npos;
  const nlohmann::json plain = nlohmann::json::parse(input, nullptr, /*allow_exceptions=*/false);
  check(states.has_value() == (!has_nul && plain.is_object()));
  if (!states) return 0;
  for (const auto& [label, state] : *states) {
    check(plain.contains(label) && plain[label].is_object());
    check(plain[label]["width"] == state.width && plain[label]["fullscreen"] == state.fullscreen);
  }

  const std::string text = serialize_state_file(*states);
  check(parse_state_file(text) == states);
  const auto written = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  check(written.is_object() && written.size() == states->size());
  for (const auto& [label, entry] : written.items()) {
    check(entry.size() == members.size());
    std::size_t i = 0;
    for (const auto& [key, value] : entry.items()) check(key == members[i++]);
  }
  return 0;
}
