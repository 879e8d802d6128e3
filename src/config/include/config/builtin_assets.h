// The built-in content: the start page and nothing else.
#pragma once

#include <vector>

#include "shell/app_config.h"

namespace orvane::config {

std::vector<shell::BuiltinAsset> builtin_content();

}  // namespace orvane::config
