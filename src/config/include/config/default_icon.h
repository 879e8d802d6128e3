// The icon of every window that sets none: the first image of icons-funded/icon.ico.
#pragma once

#include "shell/app_config.h"

namespace orvane::config {

inline constexpr unsigned default_icon_size = 32;

// 32 x 32 pixels of 8-bit RGBA (4,096 bytes), decoded when the program was built.
shell::RgbaImage default_window_icon();

}  // namespace orvane::config
