#include "single_instance/win32/single_instance.h"

#include <windows.h>

#include "single_instance/win32/handover_send.h"
#include "single_instance/win32/instance_names.h"
#include "win32/process.h"
#include "win32/system_error.h"

namespace shell::single_instance {
namespace {

Claim independent(std::string why) { return {Claim::Kind::independent, nullptr, std::move(why)}; }
Claim failed(std::string why) { return {Claim::Kind::failed, nullptr, std::move(why)}; }

}  // namespace

Claim claim_instance(std::string_view identifier, const Handover& handover,
                     HandoverWindow::Callback on_handover, const ClaimTimeouts& timeouts) {
  const Win32InstanceNames names = win32_instance_names(identifier);
  // The mutex is the lock by existing: the system removes it with its last handle, so a crashed
  // instance never blocks the next start. Ownership is never taken, so it cannot be abandoned.
  win32::UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, names.mutex.c_str()));
  const DWORD created = ::GetLastError();
  if (!mutex)
    return independent("cannot create the instance mutex: " + win32::system_error_text(created));

  if (created != ERROR_ALREADY_EXISTS) {
    auto window = HandoverWindow::create(names.window, std::move(on_handover));
    if (!window) return independent(window.error().message);
    return {Claim::Kind::primary,
            std::make_unique<MutexInstance>(std::move(mutex), std::move(window.value())),
            {}};
  }
  // Not the instance: holding the mutex open would only keep it alive after the instance ends.
  mutex.reset();

  const WindowsHandoverMessage message = encode_windows_message(handover);
  if (message.data.size() > kMaxHandoverBytes) {
    return failed("the launch arguments are too large to hand over");
  }
  SendResult sent =
      send_handover(names.window, message.id, message.data, timeouts.find, timeouts.answer);
  if (sent.status == SendStatus::not_handled && message.id != kWindowsCopydataId) {
    // A running instance of an earlier build knows only the text form: it gets the launch as
    // it always did (an argument with "|" in two).
    const std::string text = encode_windows_handover(handover);
    if (text.size() <= kMaxHandoverBytes) {
      sent = send_handover(names.window, kWindowsCopydataId, text, timeouts.find, timeouts.answer);
    }
  }
  switch (sent.status) {
    case SendStatus::handled:
      return {Claim::Kind::handed_over, nullptr, {}};
    case SendStatus::no_window:
      return independent("the running instance has no hand-over window");
    case SendStatus::not_handled:
      return failed("the running instance did not take the hand-over");
    case SendStatus::timed_out:
      return failed("the running instance did not handle the hand-over in time");
    case SendStatus::failed:
      break;
  }
  return failed("hand-over failed: " + sent.detail);
}

Claim claim_instance(std::string_view identifier, const Handover& handover,
                     HandoverCallback on_handover) {
  return claim_instance(identifier, handover, std::move(on_handover), ClaimTimeouts{});
}

std::string current_working_directory() { return win32::working_directory(); }

}  // namespace shell::single_instance
