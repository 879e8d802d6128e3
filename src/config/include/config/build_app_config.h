// The application record this build runs with.
#pragma once

#include "shell/app_config.h"
#include "shell/result.h"

namespace orvane::config {

// The whole record: names and version, deep-link settings, package information, built-in
// content, default window icon and (no) grants; the shell generates the permission catalogue
// from the commands it registers. Fails only if the compiled-in version does not parse, in which
// case start-up must stop. Large: call it on a big stack.
shell::Result<shell::AppConfig> build_app_config();

}  // namespace orvane::config
