// The desktop's leave for one window to come forward (an X11 startup notification id or a
// Wayland xdg-activation token), carried from a second launch to the running window's next focus
// request. Main thread only.
#pragma once

#include <string>

namespace shell {

// Held until the next window focus request takes it; replaces any earlier one.
void set_activation_token(std::string token);
// The held token, now no longer held; empty when there is none.
std::string take_activation_token();

}  // namespace shell
