// Deep links that arrive while the program runs.
#pragma once

#include <vector>

#include "shell/app.h"
#include "shell/url.h"

namespace orvane::host {

inline constexpr char kMainWindowLabel[] = "main";

// Loads the first link of the batch that the brand accepts into the main window and brings it
// forward. No accepted link or no main window: nothing.
void on_deep_link(shell::AppHandle& app, const std::vector<shell::Url>& links);

}  // namespace orvane::host
