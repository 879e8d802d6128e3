// The window's modal questions (the page's dialogs, the notification prompt, Save As) must not
// hold the window: a modal dialog disables its owner, and a disabled window takes no close from
// its close button and no keys.
#pragma once

#include <windows.h>

namespace shell::win32 {

// Until a dialog of this thread owned by `owner` is up (a few seconds at most), looks for it from
// the main loop, which the dialog's own loop runs; then enables `owner` again. Called just
// before the dialog is made; the dialog stays above its owner.
void enable_owner_under_dialog(HWND owner);

}  // namespace shell::win32
