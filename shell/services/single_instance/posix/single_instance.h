// One instance per bundle identifier and user: the first process takes the lock and serves the
// hand-over socket; a later one hands its launch over and ends.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "shell/result.h"
#include "single_instance/claim.h"
#include "single_instance/handover.h"
#include "single_instance/posix/handover_server.h"
#include "single_instance/posix/instance_lock.h"

namespace shell::single_instance {

struct InstancePaths {
  std::string lock;
  std::string socket;
};

// `<dir>/<stem>.lock` and `<dir>/<stem>.sock`; an error when the socket path is too long for a
// Unix socket address.
Result<InstancePaths> instance_paths(std::string_view runtime_dir, std::string_view identifier);

struct ClaimTimeouts {
  // Lock held but nobody answers at the socket yet (the first instance is between taking the
  // lock and listening, or exiting): how long to keep trying before going on alone.
  std::chrono::milliseconds find{3000};
  // Connected: how long the running instance may take to handle the hand-over.
  std::chrono::milliseconds answer{5000};
  std::chrono::milliseconds retry_interval{20};
};

// The running instance: holds the lock and serves the socket until destroyed (socket first,
// then the lock, so a launch that finds the lock free never finds a stale socket of ours).
class LockedInstance final : public PrimaryInstance {
 public:
  LockedInstance(InstanceLock lock, std::unique_ptr<HandoverServer> server)
      : lock_(std::move(lock)), server_(std::move(server)) {}
  ~LockedInstance() override {
    server_.reset();
    lock_.release();
  }
  LockedInstance(const LockedInstance&) = delete;
  LockedInstance& operator=(const LockedInstance&) = delete;

 private:
  InstanceLock lock_;
  std::unique_ptr<HandoverServer> server_;
};

// Takes the instance, or hands `handover` to the one that runs. on_handover is called on the
// thread that runs `context` (nullptr: the default main context), once per later hand-over.
Claim claim_instance(const InstancePaths& paths, const Handover& handover,
                     HandoverServer::Callback on_handover, const ClaimTimeouts& timeouts = {},
                     const ServerLimits& limits = {}, GMainContext* context = nullptr);
// The same in this user's private runtime directory, named after `identifier` (claim.h has the
// form with the default timeouts).
Claim claim_instance(std::string_view identifier, const Handover& handover,
                     HandoverServer::Callback on_handover, const ClaimTimeouts& timeouts);

}  // namespace shell::single_instance
