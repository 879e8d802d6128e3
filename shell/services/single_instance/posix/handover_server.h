// The running instance's side of the hand-over: a listening Unix socket served from a GLib main
// context. Each well-formed message from a peer of the same user leads to one call of the
// callback on the thread that runs the context, and the peer is answered only after it returned.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "shell/result.h"
#include "single_instance/handover.h"

using GMainContext = struct _GMainContext;

namespace shell::single_instance {

// The one byte that tells the second process its hand-over was handled.
inline constexpr char kHandoverAck = '\x06';

struct ServerLimits {
  // From accept to the peer's end of message; a slower peer is dropped.
  std::chrono::milliseconds read_deadline{2000};
  // Connections read at the same time; more are closed at once (the peer tries again).
  std::size_t max_connections = 64;
};

class HandoverServer {
 public:
  using Callback = std::function<void(Handover)>;

  // Binds and listens at `socket_path`, replacing a stale socket file left there (the caller
  // holds the instance lock, so nobody else serves it). context nullptr: the default context.
  static Result<std::unique_ptr<HandoverServer>> listen(const std::string& socket_path,
                                                        Callback on_handover,
                                                        ServerLimits limits = {},
                                                        GMainContext* context = nullptr);
  // Stops serving, closes pending connections unanswered and removes the socket file.
  ~HandoverServer();
  HandoverServer(const HandoverServer&) = delete;
  HandoverServer& operator=(const HandoverServer&) = delete;

  const std::string& socket_path() const;

  struct State;

 private:
  explicit HandoverServer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace shell::single_instance
