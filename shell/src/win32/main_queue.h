// The main thread on Windows and its task queue (main_context.cpp).
#pragma once

namespace shell::win32 {

bool on_main_thread();
// Makes the queue's window on the main thread, once; false elsewhere or when it cannot be made.
bool start_main_queue();

}  // namespace shell::win32
