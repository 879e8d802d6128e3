// The permissions given to pages: none. Everything native is driven by the program's own code,
// so no page, local or remote, may call any bridge command.
#pragma once

#include <vector>

#include "shell/app_config.h"

namespace orvane::config {

std::vector<shell::Capability> capabilities();

}  // namespace orvane::config
