// Which URL schemes the deep-link service handles: read from its settings, never guessed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace shell::deep_link {

// A lower-case URL scheme name: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ). Upper case is
// refused because parsed URLs always carry their scheme in lower case, so such an entry could
// never match.
bool is_valid_scheme_name(std::string_view name) noexcept;

// The valid, distinct entries of settings["desktop"]["schemes"], in order; entries that are not
// valid scheme names are skipped. Anything else missing or of the wrong type gives none.
std::vector<std::string> schemes_from_settings(const nlohmann::json& settings);

}  // namespace shell::deep_link
