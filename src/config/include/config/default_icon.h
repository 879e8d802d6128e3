// The icon of every window that sets none: the first image of icons-funded/icon.ico.
#pragma once

#include <vector>

#include "shell/app_config.h"

namespace orvane::config {

inline constexpr unsigned kDefaultIconSize = 32;

// 32 x 32 pixels of 8-bit RGBA (4,096 bytes), decoded when the program was built.
shell::RgbaImage default_window_icon();

// The same icon at 16, 24, 48 and 64 px, from the other images of icon.ico.
inline constexpr unsigned kWindowIconSizes[] = {16, 24, 48, 64};
std::vector<shell::RgbaImage> window_icon_other_sizes();

}  // namespace orvane::config
