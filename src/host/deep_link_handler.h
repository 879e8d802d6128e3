// Deep links that arrive while the program runs.
#pragma once

#include "shell/app.h"
#include "shell/event.h"

namespace orvane::host {

inline constexpr char main_window_label[] = "main";

// Loads the first link of the notification's batch that the brand accepts into the main window
// and brings it forward. A malformed payload, no accepted link or no main window: nothing.
void on_deep_link(shell::AppHandle& app, const shell::Event& event);

}  // namespace orvane::host
