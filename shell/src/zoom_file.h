// The remembered zoom level of the web views: {"zoom_level": 1.25}.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view kZoomFileName = ".zoom.json";

// The level the file holds, already clamped to the zoom range; nullopt for anything else.
std::optional<double> parse_zoom_file(std::string_view text);
std::string serialize_zoom_file(double level);

}  // namespace shell
