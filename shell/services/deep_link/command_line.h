// The command-line check: is this launch (or hand-over) carrying one deep link?
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/url.h"

namespace shell::deep_link {

// The parsed link when `arguments` (the program path first) hold exactly one argument after the
// program path, it parses as an absolute URL and its scheme is one of `schemes`; nothing
// otherwise. Scheme comparison is on the parsed (lower-case) scheme.
std::optional<Url> deep_link_from_arguments(const std::vector<std::string>& arguments,
                                            std::span<const std::string> schemes);

}  // namespace shell::deep_link
