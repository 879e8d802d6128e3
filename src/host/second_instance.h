// What the running instance does when the program is launched again.
#pragma once

#include <string>
#include <vector>

#include "shell/app.h"

namespace orvane::host {

// Passes the second launch's deep link on (through the deep-link service's command-line check)
// and brings the main window forward. The working directory is not used.
void on_second_instance(shell::AppHandle& app, const std::vector<std::string>& arguments,
                        const std::string& working_directory);

}  // namespace orvane::host
