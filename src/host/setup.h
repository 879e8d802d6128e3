// The program's own start-up step inside the shell: brand, scheme registration, first page,
// deep-link subscription and the main window.
#pragma once

#include "shell/app.h"

namespace orvane::host {

shell::Result<void> setup(shell::AppHandle& app);

}  // namespace orvane::host
