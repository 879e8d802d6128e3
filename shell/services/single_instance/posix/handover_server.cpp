#include "single_instance/posix/handover_server.h"

#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "posix/unique_fd.h"
#include "single_instance/posix/peer_credentials.h"
#include "single_instance/posix/unix_address.h"

namespace shell::single_instance {
namespace {

// An attached GSource, destroyed with its owner.
class SourceHandle {
 public:
  SourceHandle() = default;
  SourceHandle(const SourceHandle&) = delete;
  SourceHandle& operator=(const SourceHandle&) = delete;
  ~SourceHandle() { reset(); }
  void attach(GSource* source, GMainContext* context) {
    reset();
    source_ = source;
    g_source_attach(source_, context);
  }
  void reset() {
    if (source_ == nullptr) return;
    g_source_destroy(source_);
    g_source_unref(source_);
    source_ = nullptr;
  }

 private:
  GSource* source_ = nullptr;
};

// The peer closed its end entirely (not only its sending side): it stopped waiting for the
// answer, gave up and told its user so, and the launch must not happen behind its back.
bool gave_up(int fd) {
  pollfd p{fd, 0, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0;
}

}  // namespace

struct HandoverServer::State {
  struct Connection {
    State* server = nullptr;
    UniqueFd fd;
    std::string received;
    SourceHandle io;
    SourceHandle timer;
  };

  std::string path;
  Callback on_handover;
  ServerLimits limits;
  GMainContext* context = nullptr;
  UniqueFd listener;
  SourceHandle accept_source;
  dev_t socket_dev = 0;
  ino_t socket_ino = 0;
  std::unordered_map<Connection*, std::unique_ptr<Connection>> connections;
  // Lets a callback learn that the server went away while user code ran.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  ~State() {
    *alive = false;
    connections.clear();
    accept_source.reset();
    struct stat st {};
    // Only our own socket file: never one that replaced it.
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == socket_dev &&
        st.st_ino == socket_ino) {
      ::unlink(path.c_str());
    }
  }

  void drop(Connection* c) { connections.erase(c); }

  static gboolean on_accept(gint, GIOCondition, gpointer data) {
    auto* self = static_cast<State*>(data);
    while (true) {
      UniqueFd fd(::accept4(self->listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (!fd) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        break;  // EAGAIN: all taken; other errors: try again at the next wake-up
      }
      if (!peer_allowed(peer_uid(fd.get()), ::geteuid())) continue;  // closed unanswered
      if (self->connections.size() >= self->limits.max_connections) continue;
      self->add(std::move(fd));
    }
    return G_SOURCE_CONTINUE;
  }

  void add(UniqueFd fd) {
    auto owned = std::make_unique<Connection>();
    Connection* c = owned.get();
    c->server = this;
    c->fd = std::move(fd);
    GSource* io =
        g_unix_fd_source_new(c->fd.get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
    g_source_set_callback(io, G_SOURCE_FUNC(+[](gint, GIOCondition, gpointer p) -> gboolean {
                            auto* conn = static_cast<Connection*>(p);
                            conn->server->on_readable(conn);
                            return G_SOURCE_CONTINUE;  // on_readable destroys it when done
                          }),
                          c, nullptr);
    GSource* timer = g_timeout_source_new(
        static_cast<guint>(std::max<long long>(limits.read_deadline.count(), 0)));
    g_source_set_callback(
        timer,
        +[](gpointer p) -> gboolean {
          auto* conn = static_cast<Connection*>(p);
          conn->server->drop(conn);  // too slow
          return G_SOURCE_REMOVE;
        },
        c, nullptr);
    c->io.attach(io, context);
    c->timer.attach(timer, context);
    connections.emplace(c, std::move(owned));
  }

  void on_readable(Connection* c) {
    char buf[16 * 1024];
    while (true) {
      const ssize_t n = ::recv(c->fd.get(), buf, sizeof buf, 0);
      if (n > 0) {
        if (c->received.size() + static_cast<std::size_t>(n) > kMaxHandoverBytes) {
          drop(c);  // oversized: never buffered beyond the limit
          return;
        }
        c->received.append(buf, static_cast<std::size_t>(n));
        continue;
      }
      if (n == 0) break;  // the peer's end of message
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) drop(c);
      return;
    }
    finish(c);
  }

  void finish(Connection* c) {
    c->io.reset();
    c->timer.reset();
    std::optional<Handover> handover = decode_posix_handover(c->received);
    if (!handover || gave_up(c->fd.get())) {
      drop(c);
      return;
    }
    const std::weak_ptr<bool> still = alive;
    try {
      on_handover(std::move(*handover));
    } catch (...) {
      // The callback's failure is its own; the peer still learns it was handled.
    }
    if (still.expired() || !*still.lock()) return;  // the server was destroyed meanwhile
    ::send(c->fd.get(), &kHandoverAck, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    drop(c);
  }
};

HandoverServer::HandoverServer(std::unique_ptr<State> state) : state_(std::move(state)) {}
HandoverServer::~HandoverServer() = default;

const std::string& HandoverServer::socket_path() const { return state_->path; }

Result<std::unique_ptr<HandoverServer>> HandoverServer::listen(const std::string& socket_path,
                                                               Callback on_handover,
                                                               ServerLimits limits,
                                                               GMainContext* context) {
  // Bound and listening under a name of its own, then renamed into place: whoever finds the
  // socket at its path can connect (no refused connection between bind and listen).
  const std::string staging = socket_path + "." + std::to_string(::getpid());
  const auto addr = unix_address(staging);
  if (!addr || !unix_address(socket_path)) return Error{"socket path too long: " + socket_path};
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) return Error{std::string("cannot create a socket: ") + std::strerror(errno)};

  struct stat st {};
  if (::lstat(staging.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
    ::unlink(staging.c_str());  // left by a process of the same id that died
  }
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0) {
    return Error{"cannot bind " + staging + ": " + std::strerror(errno)};
  }
  ::chmod(staging.c_str(), 0600);
  if (::listen(fd.get(), 64) != 0 || ::lstat(staging.c_str(), &st) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(staging.c_str());
    return Error{"cannot listen on " + staging + ": " + reason};
  }
  // Replaces the socket of an instance that died, atomically.
  if (::rename(staging.c_str(), socket_path.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(staging.c_str());
    return Error{"cannot put the socket at " + socket_path + ": " + reason};
  }

  auto state = std::make_unique<State>();
  state->path = socket_path;
  state->on_handover = std::move(on_handover);
  state->limits = limits;
  state->context = context;
  state->listener = std::move(fd);
  state->socket_dev = st.st_dev;
  state->socket_ino = st.st_ino;
  GSource* source = g_unix_fd_source_new(state->listener.get(), G_IO_IN);
  g_source_set_callback(source, G_SOURCE_FUNC(&State::on_accept), state.get(), nullptr);
  state->accept_source.attach(source, context);
  return std::unique_ptr<HandoverServer>(new HandoverServer(std::move(state)));
}

}  // namespace shell::single_instance
