// One instance per bundle identifier in a Windows logon session: the first process creates the
// named mutex and the hand-over window; a later one hands its launch over and ends.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "single_instance/claim.h"
#include "single_instance/handover.h"
#include "single_instance/win32/handover_window.h"
#include "win32/handle.h"

namespace shell::single_instance {

struct ClaimTimeouts {
  // Mutex exists but no window yet (the instance is between the two, or exiting): how long to
  // look for the window before going on alone.
  std::chrono::milliseconds find{3000};
  // Window found: how long the running instance may take to handle the hand-over.
  std::chrono::milliseconds answer{5000};
};

// The running instance: holds the mutex and the window until destroyed (window first, so a
// launch that finds no mutex never finds a window of ours). Destroy it on the thread that
// created it.
class MutexInstance final : public PrimaryInstance {
 public:
  MutexInstance(win32::UniqueHandle mutex, std::unique_ptr<HandoverWindow> window)
      : mutex_(std::move(mutex)), window_(std::move(window)) {}
  ~MutexInstance() override {
    window_.reset();
    mutex_.reset();
  }
  MutexInstance(const MutexInstance&) = delete;
  MutexInstance& operator=(const MutexInstance&) = delete;

 private:
  win32::UniqueHandle mutex_;
  std::unique_ptr<HandoverWindow> window_;
};

// Takes the instance, or hands `handover` to the one that runs. on_handover is called on the
// calling thread, from its message loop, once per later hand-over (claim.h has the form with the
// default timeouts).
Claim claim_instance(std::string_view identifier, const Handover& handover,
                     HandoverWindow::Callback on_handover, const ClaimTimeouts& timeouts);

}  // namespace shell::single_instance
