// Strict semantic versions ("MAJOR.MINOR.PATCH[-PRE][+BUILD]"), as the package information holds
// them.
#pragma once

#include <string_view>

#include "shell/app_config.h"
#include "shell/result.h"

namespace orvane::config {

// The version of `text`, or an error naming what is wrong. No leading "v", no white space, no
// leading zeros in numeric parts, no empty identifiers; each number must fit in `unsigned`.
shell::Result<shell::SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace orvane::config
