// The second process's side of the hand-over on Windows: find the running instance's window and
// send it one WM_COPYDATA message, never waiting past the bounds given.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace shell::single_instance {

enum class SendStatus {
  handled,      // the running instance answered that it handled the launch
  no_window,    // no window of that name appeared in time
  not_handled,  // the window answered that it did not take the message
  timed_out,    // no answer in time (the instance is hung or busy)
  failed,       // any other error
};

struct SendResult {
  SendStatus status;
  std::string detail;
};

// Waits up to `find` for a message-only window named `window_name`, lets its process take the
// foreground, sends `message` (the encoded hand-over, NUL included) as dwData `id` and waits up
// to `answer`.
SendResult send_handover(const std::wstring& window_name, unsigned long id,
                         std::string_view message, std::chrono::milliseconds find,
                         std::chrono::milliseconds answer);

}  // namespace shell::single_instance
