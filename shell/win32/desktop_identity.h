// How the program shows itself to the desktop: its window icon (the name and the taskbar's
// grouping come from the executable's resources and manifest).
#pragma once

#include <windows.h>

#include "shell/app_config.h"

namespace shell::win32 {

// An icon from RGBA pixels, for WM_SETICON; nullptr when the bytes do not match the size or the
// system refuses. The caller destroys it (DestroyIcon).
HICON icon_of(const RgbaImage& image);

}  // namespace shell::win32
