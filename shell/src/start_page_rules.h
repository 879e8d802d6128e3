// Where the shell's built-in start page may send the window by itself. The page runs its check
// and then moves on; the program decides where to: the page's own script never aims the retry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The start page's own main-frame navigation to `target`: refused while a navigation of the
// program's is pending (a deep link handed over during the check wins); with a retry target
// (the page that failed for want of a network, recorded by the program when it showed the
// notice) only that exact URL; without one, whatever the navigation hook then allows.
bool start_page_may_navigate(std::string_view target,
                             const std::optional<std::string>& retry_target,
                             bool program_navigation_pending);

}  // namespace shell
