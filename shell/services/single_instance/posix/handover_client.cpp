/*
 * Delivers one message over a non-blocking Unix socket: connect, check the peer's user, send all
 * the bytes, shut down the sending side, then read one answer byte. The waits go through poll()
 * against the same deadline, so sending and waiting for the answer share one time budget. Each
 * outcome becomes a SendStatus, which lets the caller tell what is worth another try from what is
 * final.
 */
#include "single_instance/posix/handover_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "posix/unique_fd.h"
#include "single_instance/posix/handover_server.h"
#include "single_instance/posix/peer_credentials.h"
#include "single_instance/posix/unix_address.h"

namespace shell::single_instance {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for `events` on `fd` until `deadline`; false on timeout.
bool wait_for(int fd, short events, Clock::time_point deadline) {
  // The time left is worked out again on each pass, so a signal (EINTR) or the 60 second cap on
  // one poll() does not move the deadline. Less than a millisecond left counts as timed out.
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60'000)));
    // Also true for a hang-up or socket error, which the following send() or recv() then reports.
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return true;  // let the next call report the error
  }
}

SendResult failure(const char* what) {
  return {SendStatus::failed, std::string(what) + ": " + std::strerror(errno)};
}

}  // namespace

SendResult send_handover(const std::string& socket_path, std::string_view message,
                         Clock::time_point deadline) {
  const auto addr = unix_address(socket_path);
  if (!addr) return {SendStatus::failed, "socket path too long: " + socket_path};
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) return failure("socket");
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0) {
    // A full backlog (EAGAIN) is as good as absent: try again shortly.
    if (errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN) {
      return {SendStatus::unreachable, {}};
    }
    return failure("connect");
  }
  // The directory is private, but the arguments go only to a process of our own user anyway.
  if (!peer_allowed(peer_uid(fd.get()), ::geteuid())) return {SendStatus::refused, {}};

  std::size_t sent = 0;
  // send() may take only part of the message, so `sent` marks where the next call goes on.
  // MSG_NOSIGNAL makes a closed peer show up as EPIPE instead of a SIGPIPE that could end this
  // process.
  while (sent < message.size()) {
    if (!wait_for(fd.get(), POLLOUT, deadline)) return {SendStatus::timed_out, {}};
    const ssize_t n = ::send(fd.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (errno == EPIPE || errno == ECONNRESET) {
      return {SendStatus::closed, {}};
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return failure("send");
    }
  }
  ::shutdown(fd.get(), SHUT_WR);

  // The shutdown above gives the server its end of message; without it the server would keep
  // reading until its own deadline and drop the connection unanswered.
  while (true) {
    if (!wait_for(fd.get(), POLLIN, deadline)) return {SendStatus::timed_out, {}};
    char answer = 0;
    const ssize_t n = ::recv(fd.get(), &answer, 1, 0);
    if (n == 1) return {answer == kHandoverAck ? SendStatus::acknowledged : SendStatus::closed, {}};
    if (n == 0 || errno == ECONNRESET) return {SendStatus::closed, {}};
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return failure("recv");
  }
}

}  // namespace shell::single_instance
