/*
 * Decides what this launch becomes: the primary that holds the lock and serves the socket, one
 * handed over to the running instance, an independent one, or a failure. Each round tries the lock
 * first and the socket second, so a waiting process can take over when the holder exits. Trouble
 * with the paths, the lock or its own socket, or a holder that does not listen in time, leads to
 * independent; a hand-over that goes wrong leads to failed.
 */
#include "single_instance/posix/single_instance.h"

#include <unistd.h>

#include <cerrno>
#include <thread>

#include "single_instance/instance_name.h"
#include "single_instance/posix/handover_client.h"
#include "single_instance/posix/runtime_dir.h"
#include "single_instance/posix/unix_address.h"

namespace shell::single_instance {
namespace {

using Clock = std::chrono::steady_clock;

Claim independent(std::string why) { return {Claim::Kind::independent, nullptr, std::move(why)}; }
Claim failed(std::string why) { return {Claim::Kind::failed, nullptr, std::move(why)}; }

}  // namespace

Result<InstancePaths> instance_paths(std::string_view runtime_dir, std::string_view identifier) {
  const std::string base = std::string(runtime_dir) + "/" + instance_file_stem(identifier);
  InstancePaths paths{base + ".lock", base + ".sock"};
  if (!unix_address(paths.socket)) return Error{"socket path too long: " + paths.socket};
  return paths;
}

Claim claim_instance(const InstancePaths& paths, const Handover& handover,
                     HandoverServer::Callback on_handover, const ClaimTimeouts& timeouts,
                     const ServerLimits& limits, GMainContext* context) {
  const std::string message = encode_posix_handover(handover);
  const Clock::time_point start = Clock::now();
  const Clock::time_point find_until = start + timeouts.find;
  // However often the instance slips away (it may be exiting), this process ends by then.
  const Clock::time_point give_up = find_until + timeouts.answer;

  while (true) {
    auto lock = InstanceLock::try_acquire(paths.lock);
    if (!lock) return independent(lock.error().message);
    if (lock.value()) {
      auto server = HandoverServer::listen(paths.socket, std::move(on_handover), limits, context);
      // Without a socket nobody could reach us; let the next launch try instead of waiting.
      if (!server) return independent(server.error().message);
      return {Claim::Kind::primary,
              std::make_unique<LockedInstance>(std::move(*lock.value()), std::move(server.value())),
              {}};
    }
    // Checked only once another process holds the lock, since a primary sends nothing. The server
    // would drop such a message, which would look like `closed` here and be retried until the
    // limit.
    if (message.size() > kMaxHandoverBytes) {
      return failed("the launch arguments are too large to hand over");
    }

    const Clock::time_point now = Clock::now();
    // With the default timeouts the overall limit is 8000 ms after the start: an attempt begun at
    // 1000 ms may last until 6000 ms, one begun at 4000 ms only until 8000 ms.
    const SendResult sent =
        send_handover(paths.socket, message, std::min(now + timeouts.answer, give_up));
    switch (sent.status) {
      case SendStatus::acknowledged:
        return {Claim::Kind::handed_over, nullptr, {}};
      case SendStatus::unreachable:
        // Lock held and nobody listening: the holder is starting up (or exiting). A live holder
        // that never listens is not an instance that can be handed to; go on alone.
        if (Clock::now() >= find_until) {
          return independent("the running instance does not answer at " + paths.socket);
        }
        break;
      // The holder may be exiting, so go round again: the next try at the lock can succeed and
      // make this process the primary.
      case SendStatus::closed:
        if (Clock::now() >= give_up) {
          return failed("the running instance closed the hand-over without handling it");
        }
        break;
      // Not retried: the callback may still be running over there, and a second message could
      // repeat the launch.
      case SendStatus::timed_out:
        return failed("the running instance did not handle the hand-over in time");
      case SendStatus::refused:
        return failed(paths.socket + " belongs to another user");
      case SendStatus::failed:
        return failed("hand-over failed: " + sent.detail);
    }
    std::this_thread::sleep_for(timeouts.retry_interval);
  }
}

Claim claim_instance(std::string_view identifier, const Handover& handover,
                     HandoverServer::Callback on_handover, const ClaimTimeouts& timeouts) {
  auto dir = private_runtime_dir();
  if (!dir) return independent(dir.error().message);
  auto paths = instance_paths(dir.value(), identifier);
  if (!paths) return independent(paths.error().message);
  return claim_instance(paths.value(), handover, std::move(on_handover), timeouts);
}

Claim claim_instance(std::string_view identifier, const Handover& handover,
                     HandoverCallback on_handover) {
  return claim_instance(identifier, handover, std::move(on_handover), ClaimTimeouts{});
}

std::string current_working_directory() {
  // The buffer doubles on ERANGE. A size of 1 MiB still passes the test below, so the last try is
  // made with 2 MiB; after that, or on another error, the result is an empty string.
  std::string buf(256, '\0');
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
  // Cuts the string at the first NUL, as the unused rest of the buffer would otherwise count as
  // part of the path.
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

}  // namespace shell::single_instance
