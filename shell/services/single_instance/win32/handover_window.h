// The running instance's side of the hand-over on Windows: a message-only window that takes
// WM_COPYDATA messages with dwData 1542 and hands each decoded launch to a callback, on the
// thread that created the window, before the sender is answered.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/result.h"
#include "single_instance/handover.h"

namespace shell::single_instance {

class HandoverWindow {
 public:
  using Callback = std::function<void(Handover)>;

  // Registers the window class and creates the window on the calling thread, which must pump
  // messages for hand-overs to arrive.
  static Result<std::unique_ptr<HandoverWindow>> create(const std::wstring& name,
                                                        Callback on_handover);
  // Destroys the window and unregisters its class; on the thread that created it.
  ~HandoverWindow();
  HandoverWindow(const HandoverWindow&) = delete;
  HandoverWindow& operator=(const HandoverWindow&) = delete;

  struct State;

 private:
  explicit HandoverWindow(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace shell::single_instance
