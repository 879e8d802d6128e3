// The desktop's colour-scheme preference, as the settings portal reports it
// (org.freedesktop.appearance color-scheme).
#pragma once

#include <cstdint>
#include <optional>

namespace shell {

// 1 prefers dark, 2 prefers light: true or false. 0 (no preference) and values the portal may
// add later: nothing, so the GTK theme decides.
std::optional<bool> prefers_dark_from_portal(std::uint32_t color_scheme);

}  // namespace shell
