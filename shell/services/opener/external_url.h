// Which URLs the opener hands to the user's default handler.
#pragma once

#include <string>
#include <string_view>

#include "shell/result.h"

namespace shell::opener {

// The serialization of `text` when it is an absolute http, https, mailto or tel URL; an error
// for anything else (relative, file:, javascript:, another program's scheme ...).
Result<std::string> external_url(std::string_view text);

}  // namespace shell::opener
