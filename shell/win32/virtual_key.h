// The window's keys (key_actions.h) by Win32 virtual-key code, whatever the keyboard layout
// prints on them: VK_OEM_PLUS is the "=/+" key on most layouts, VK_ADD the keypad's. Pure.
#pragma once

#include <windows.h>

#include "../src/key_actions.h"

namespace shell::win32 {

Key key_of_virtual_key(UINT virtual_key);

}  // namespace shell::win32
