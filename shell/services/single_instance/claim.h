// How a launch claims the instance, the same on every platform: posix/ (lock file and Unix
// socket) and win32/ (named mutex and message-only window) implement it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "single_instance/handover.h"

namespace shell::single_instance {

// Called once per later launch with what it handed over, on the thread that serves hand-overs
// (the main loop's).
using HandoverCallback = std::function<void(Handover)>;

// Held by the running instance: while it lives, later launches hand over to this process. Each
// platform's form releases what it holds on destruction (on the thread that claimed).
class PrimaryInstance {
 public:
  virtual ~PrimaryInstance() = default;
};

struct Claim {
  enum class Kind {
    primary,      // this process is the instance; `primary` serves hand-overs
    handed_over,  // the running instance handled this launch: end with status 0
    independent,  // no single-instance service is possible here: run alone (`message` says why)
    failed,       // a hand-over was attempted and not confirmed: end with a failure status
  };
  Kind kind;
  std::unique_ptr<PrimaryInstance> primary;
  std::string message;
};

// Takes the instance of `identifier` for this user (Linux: in the private runtime directory;
// Windows: in the logon session), or hands `handover` to the one that runs, with the platform's
// default timeouts. on_handover runs on the calling thread's main loop.
Claim claim_instance(std::string_view identifier, const Handover& handover,
                     HandoverCallback on_handover);

// This process's working directory, as a launch hands it over; empty when unknown.
std::string current_working_directory();

}  // namespace shell::single_instance
