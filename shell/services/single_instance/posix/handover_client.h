// The second process's side of the hand-over: one message to the running instance's socket and
// the wait for its answer.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace shell::single_instance {

enum class SendStatus {
  acknowledged,  // the running instance handled it
  unreachable,   // nobody listens at the path (yet)
  closed,        // the connection ended before the answer (instance exiting, or it refused)
  timed_out,     // no answer before the deadline
  refused,       // the socket belongs to another user
  failed,        // any other error
};

struct SendResult {
  SendStatus status;
  std::string detail;  // for failed: the system's reason
};

// Connects to `socket_path`, sends `message`, ends the sending direction and waits for the one
// byte answer, never past `deadline`.
SendResult send_handover(const std::string& socket_path, std::string_view message,
                         std::chrono::steady_clock::time_point deadline);

}  // namespace shell::single_instance
