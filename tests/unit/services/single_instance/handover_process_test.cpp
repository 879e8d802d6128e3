// The hand-over between real processes: the instance runs in the test process (or a child), the
// later launches are forked children that run the same code the service runs.
#include <fcntl.h>
#include <glib.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "single_instance/posix/handover_client.h"
#include "single_instance/posix/single_instance.h"
#include "single_instance/posix/unix_address.h"
#include "temp_dir.h"

namespace shell::single_instance {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::TempDir;
using namespace testing_support;

// Exit codes of a child that ran claim_instance.
int exit_code(Claim::Kind kind) {
  // The tests below compare with these numbers directly: 0 handed over, 1 failed, 2 independent, 3
  // primary.
  switch (kind) {
    case Claim::Kind::handed_over:
      return 0;
    case Claim::Kind::failed:
      return 1;
    case Claim::Kind::independent:
      return 2;
    case Claim::Kind::primary:
      return 3;
  }
  // Reached only by a value outside the enumerators; 99 is distinct from the four codes above.
  return 99;
}

// A raw client connection to a socket, for peers that do not follow the protocol.
UniqueFd raw_connect(const std::string& path) {
  // Non-blocking, so a test that also has to serve the instance is not stuck in a later call.
  // Connecting needs only a listening socket with room in its queue; the server does not have to
  // accept first.
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const auto addr = unix_address(path);
  EXPECT_EQ(::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr), 0);
  return fd;
}

// What the other end of a raw connection did so far.
enum class Seen { nothing, ack, closed };
// Looks without waiting, so it can be polled from pump_until. It reads the byte it finds, which
// means an acknowledgement is reported once and is gone at the next call.
Seen peek(int fd) {
  char c = 0;
  const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
  if (n == 1) return c == kHandoverAck ? Seen::ack : Seen::nothing;
  // The end of the stream and a reset both mean closed; Linux reports a reset when the other end
  // closes with unread data in its queue.
  if (n == 0 || errno == ECONNRESET) return Seen::closed;
  return Seen::nothing;
}

// Gives each test its own directory, and so its own lock and socket, plus a private main context.
// An instance in the test process is served only while a test pumps context_, which lets a test
// decide when the instance gets to act.
class HandoverProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    auto p = instance_paths(dir_.path(), "com.example.handover-test");
    ASSERT_TRUE(p.ok()) << p.error().message;
    paths_ = p.value();
    context_ = g_main_context_new();
  }
  void TearDown() override {
    // The instance was given context_, so it goes first and the context is released after it.
    primary_.reset();
    g_main_context_unref(context_);
  }

  // This process becomes the instance and records what is handed to it.
  void become_primary(ServerLimits limits = {}) {
    // The handler appends to received_ while context_ is being pumped, on the test's own thread,
    // so received_ needs no lock.
    Claim claim = claim_instance(
        paths_, {"/primary", {"primary"}}, [this](Handover h) { received_.push_back(h); }, {},
        limits, context_);
    ASSERT_EQ(claim.kind, Claim::Kind::primary) << claim.message;
    primary_ = std::move(claim.primary);
  }

  // A later launch in a child process, with the timeouts the service uses unless told.
  pid_t launch(Handover handover, ClaimTimeouts timeouts = {}) {
    // The arguments are captured by value, and paths_ is read through the child's copy of this
    // object. Only the kind of claim comes back, as the exit code; the parent has to pump context_
    // if it is the instance.
    return spawn(
        [=, this] { return exit_code(claim_instance(paths_, handover, nullptr, timeouts).kind); });
  }

  // A listening socket at the instance's path that never accepts: a hung instance.
  UniqueFd listen_without_serving() {
    // The kernel completes connections into the queue of a listening socket, so a launch can
    // connect and send here but never gets an answer.
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const auto addr = unix_address(paths_.socket);
    EXPECT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr), 0);
    EXPECT_EQ(::listen(fd.get(), 8), 0);
    return fd;
  }

  // Declared first and so destroyed last, after the members that may use files in the directory.
  TempDir dir_;
  InstancePaths paths_;
  GMainContext* context_ = nullptr;
  std::unique_ptr<PrimaryInstance> primary_;
  std::vector<Handover> received_;
};

TEST_F(HandoverProcesses, DeliversEachLaunchOnceWithItsArgumentsIntact) {
  become_primary();
  // The empty argument and the "|" characters in the directory and arguments show that no
  // separator character can split or merge fields.
  const Handover first{"/home/u/a|b", {"/usr/bin/app", "talvernfunded://s/i?tab=2|3", "", "|"}};
  const Handover second{"/w", {"/usr/bin/app", "bad \xFF utf-8"}};
  // The instance lives in this process, so its context has to be served while waiting for the
  // child; a plain waitpid would leave the launch without an answer.
  EXPECT_EQ(pump_until_exit(context_, launch(first)), 0);
  EXPECT_EQ(pump_until_exit(context_, launch(second)), 0);
  ASSERT_EQ(received_.size(), 2u);
  EXPECT_EQ(received_[0], first);
  // The byte 0xFF is not valid UTF-8 and arrives as U+FFFD, which is EF BF BD in UTF-8; the text
  // around it is unchanged.
  EXPECT_EQ(received_[1], (Handover{"/w", {"/usr/bin/app", "bad \xEF\xBF\xBD utf-8"}}));
}

TEST_F(HandoverProcesses, TwentyLaunchesAtOnceMakeOneInstance) {
  // Closing the write end of gate releases the children, and results carries back the names the
  // winner received.
  int gate[2];
  int results[2];
  ASSERT_EQ(::pipe(gate), 0);
  ASSERT_EQ(::pipe(results), 0);
  constexpr int launches = 20;
  std::vector<pid_t> pids;
  for (int i = 0; i < launches; ++i) {
    // Each child keeps only the read end of gate and the write end of results. If one kept the
    // write end of gate, closing it in the parent would not end the others' reads.
    pids.push_back(spawn(
        [&, i] {
          char go;
          (void)::read(gate[0], &go, 1);  // all start when the parent closes the gate
          GMainContext* context = g_main_context_new();
          std::vector<std::string> got;
          Claim claim = claim_instance(
              paths_, {"/w", {"app", "launch-" + std::to_string(i)}},
              [&](Handover h) { got.push_back(h.arguments.at(1)); }, {}, {}, context);
          // A launch that is not the instance is finished here. The one that is stays until the
          // other 19 have handed over or the patience runs out, and then reports each name on a
          // line of its own.
          if (claim.kind != Claim::Kind::primary) return exit_code(claim.kind);
          pump_until(context, [&] { return got.size() == launches - 1; });
          for (const std::string& g : got) {
            const std::string line = g + "\n";
            (void)::write(results[1], line.data(), line.size());
          }
          return exit_code(claim.kind);
        },
        {gate[0], results[1]}));
  }
  ::close(gate[0]);
  ::close(gate[1]);
  ::close(results[1]);

  int primaries = 0;
  int handed_over = 0;
  for (pid_t pid : pids) {
    const int code = wait_exit(pid);
    // Codes 1 and 2 add to neither counter, so a launch that failed or went on alone makes the
    // totals below fall short.
    primaries += code == 3;
    handed_over += code == 0;
  }
  // Read only after the children have ended. That works because the longest line, "launch-19" with
  // its newline, is 10 bytes, so 19 lines stay below 190 bytes and fit in the pipe without
  // blocking the writer.
  std::string text(64 * 1024, '\0');
  const ssize_t n = ::read(results[0], text.data(), text.size());
  ::close(results[0]);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);

  EXPECT_EQ(primaries, 1);
  EXPECT_EQ(handed_over, launches - 1);
  // A multiset keeps repeats, so a launch delivered twice shows up as a count of 2 instead of
  // vanishing.
  std::multiset<std::string> lines;
  for (std::size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos;
       start = nl + 1) {
    lines.insert(text.substr(start, nl - start));
  }
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(launches - 1));
  for (const std::string& l : lines) EXPECT_EQ(lines.count(l), 1u) << l;
}

TEST_F(HandoverProcesses, AnInstanceThatNeverAnswersIsAFailureNotASuccess) {
  // The test itself plays the instance: it holds the lock and listens, so the launch can neither
  // become primary nor miss the socket.
  auto lock = InstanceLock::try_acquire(paths_.lock);
  ASSERT_TRUE(lock.ok() && lock.value().has_value());
  const UniqueFd hung = listen_without_serving();
  ClaimTimeouts timeouts;
  // Shortened so that the test does not sit through the default wait.
  timeouts.answer = 300ms;
  // Code 1 is failed. The launch must not report 0, since nobody confirmed its message, nor 2,
  // which is for an instance that could not be found.
  EXPECT_EQ(wait_exit(launch({"/w", {"app"}}, timeouts)), 1);
}

TEST_F(HandoverProcesses, BadPeersDoNotHarmTheInstance) {
  ServerLimits limits;
  // Long enough for the good launch below to be served while the stalled peer is still connected,
  // and well inside the 20 seconds that pump_until allows for seeing it dropped.
  limits.read_deadline = 3s;
  become_primary(limits);
  const std::string good = encode_posix_handover({"/w", {"app", "x"}});

  // A peer that sends half a message and then nothing.
  const UniqueFd stalled = raw_connect(paths_.socket);
  ASSERT_EQ(::send(stalled.get(), good.data(), good.size() / 2, MSG_NOSIGNAL),
            static_cast<ssize_t>(good.size() / 2));
  // Garbage, a truncated message and an oversized one, each ended properly.
  std::vector<UniqueFd> bad;
  // The second message lacks just its last byte. Shutting down the write side tells the server
  // that no more will come, so it can judge the message without waiting for the deadline.
  for (const std::string& m : {std::string("garbage"), good.substr(0, good.size() - 1)}) {
    bad.push_back(raw_connect(paths_.socket));
    ASSERT_EQ(::send(bad.back().get(), m.data(), m.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(m.size()));
    ::shutdown(bad.back().get(), SHUT_WR);
  }
  bad.push_back(raw_connect(paths_.socket));
  // One argument already as long as the limit, so the encoded message with its other contents is
  // over it.
  const std::string huge = encode_posix_handover({"/w", {std::string(kMaxHandoverBytes, 'a')}});
  std::size_t sent = 0;
  // The message may not fit in the socket's buffer, so sending alternates with serving the
  // instance. The instance may close before it has read everything; EPIPE and ECONNRESET therefore
  // end the loop as well as a complete send.
  ASSERT_TRUE(pump_until(context_, [&] {
    const ssize_t n = ::send(bad.back().get(), huge.data() + sent, huge.size() - sent,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) sent += static_cast<std::size_t>(n);
    return sent == huge.size() || (n < 0 && errno == EPIPE) || (n < 0 && errno == ECONNRESET);
  }));

  // A peer that gave up before the instance got to it: it could not hear the answer.
  {
    // The context is not pumped between this connect and the close at the end of the block, so the
    // instance meets the connection only when the peer has already left.
    const UniqueFd gone = raw_connect(paths_.socket);
    const std::string m = encode_posix_handover({"/w", {"app", "gave up"}});
    ASSERT_EQ(::send(gone.get(), m.data(), m.size(), MSG_NOSIGNAL), static_cast<ssize_t>(m.size()));
  }

  // A well-behaved launch is served while the stalled peer still hangs.
  EXPECT_EQ(pump_until_exit(context_, launch({"/w", {"app", "good"}})), 0);
  // Neither answered nor dropped yet: the good launch finished before the stalled peer's deadline.
  EXPECT_EQ(peek(stalled.get()), Seen::nothing);
  for (const UniqueFd& fd : bad) {
    // Closed without an acknowledgement is the required answer to all three bad messages. A closed
    // connection keeps reading as closed, so looking a second time is fine.
    ASSERT_TRUE(pump_until(context_, [&] { return peek(fd.get()) != Seen::nothing; }));
    EXPECT_EQ(peek(fd.get()), Seen::closed);
  }
  // The stalled peer is dropped at its deadline, unanswered.
  ASSERT_TRUE(pump_until(context_, [&] { return peek(stalled.get()) != Seen::nothing; }));
  EXPECT_EQ(peek(stalled.get()), Seen::closed);

  // Only the good launch was delivered; the message from the peer that gave up must not be here,
  // because its sender never learned of a success.
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0], (Handover{"/w", {"app", "good"}}));
  EXPECT_EQ(pump_until_exit(context_, launch({"/w", {"app", "next"}})), 0);
  EXPECT_EQ(received_.size(), 2u);
}

// Drops to the unprivileged "nobody" user in a forked child.
bool become_nobody() {
  // The order matters: changing groups needs the privileges that setuid gives away, so the user id
  // comes last. The chain stops at the first call that fails.
  return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

TEST_F(HandoverProcesses, APeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  // A socket that the other user can reach at all: the instance's own directory is private,
  // so this only shows what the credential check adds behind it.
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0711), 0);
  // With 0711 on the parent, another user can pass through it to a known name without listing it.
  const std::string open_dir = dir_.path() + "/open";
  ASSERT_EQ(::mkdir(open_dir.c_str(), 0755), 0);
  // The mode given to mkdir is reduced by the umask, so it is set again explicitly.
  ASSERT_EQ(::chmod(open_dir.c_str(), 0755), 0);
  auto server = HandoverServer::listen(
      open_dir + "/s.sock", [this](Handover h) { received_.push_back(h); }, {}, context_);
  ASSERT_TRUE(server.ok()) << server.error().message;
  // Connecting to a Unix socket needs write permission on its file, so without this the kernel
  // would turn the peer away before the server saw it.
  ASSERT_EQ(::chmod((open_dir + "/s.sock").c_str(), 0666), 0);

  const std::string message = encode_posix_handover({"/w", {"app", "from nobody"}});
  // Runs in the child, so the test process keeps its root identity. Codes 10 to 13 tell which step
  // went wrong; 0 means the server closed the connection without acknowledging.
  const auto from_nobody = [&] {
    if (!become_nobody()) return 10;
    // By hand: send_handover itself would refuse to talk to another user's socket.
    const UniqueFd fd = raw_connect(open_dir + "/s.sock");
    if (::send(fd.get(), message.data(), message.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(message.size())) {
      return 11;
    }
    ::shutdown(fd.get(), SHUT_WR);
    pollfd p{fd.get(), POLLIN, 0};
    // Waits up to ten seconds for an answer or a hang-up, since peek itself does not wait.
    if (::poll(&p, 1, 10'000) != 1) return 12;
    return peek(fd.get()) == Seen::closed ? 0 : 13;
  };
  EXPECT_EQ(pump_until_exit(context_, spawn(from_nobody)), 0);
  EXPECT_TRUE(received_.empty());

  // The counterpart: the same message to the same socket, sent as the server's own user, is
  // accepted. This shows that the refusal above was about the user and not about the message or
  // the path.
  const auto from_root = [&] {
    return static_cast<int>(
        send_handover(open_dir + "/s.sock", message, Clock::now() + 10s).status);
  };
  EXPECT_EQ(pump_until_exit(context_, spawn(from_root)),
            static_cast<int>(SendStatus::acknowledged));
  EXPECT_EQ(received_.size(), 1u);
}

TEST_F(HandoverProcesses, ALaunchNeverHandsOverToASocketOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0711), 0);
  const std::string open_dir = dir_.path() + "/open";
  ASSERT_EQ(::mkdir(open_dir.c_str(), 0777), 0);
  // The other user has to create its socket in this directory, so it must be writable for everyone
  // whatever the umask is.
  ASSERT_EQ(::chmod(open_dir.c_str(), 0777), 0);
  const std::string socket = open_dir + "/s.sock";
  // ready tells the test that the impostor is listening, and stop tells the impostor to end.
  int ready[2];
  int stop[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(stop), 0);
  const pid_t impostor = spawn(
      [&] {
        if (!become_nobody()) return 10;
        // The impostor serves its own context in its own process, so the test can block in
        // send_handover below.
        GMainContext* context = g_main_context_new();
        int calls = 0;
        auto server = HandoverServer::listen(
            socket, [&](Handover) { ++calls; }, {}, context);
        if (!server.ok() || ::chmod(socket.c_str(), 0666) != 0) return 11;
        (void)::write(ready[1], "r", 1);
        pollfd p{stop[0], POLLIN, 0};
        // The poll reports a hang-up once the test closes the write end of stop. The child did not
        // keep a copy of that end, so the close is enough.
        pump_until(context, [&] { return ::poll(&p, 1, 0) > 0; });
        // The number of messages received becomes the exit code, so 0 proves that nothing arrived
        // and that both setup steps worked.
        return calls;
      },
      {ready[1], stop[0]});
  ::close(ready[1]);
  ::close(stop[0]);
  char r = 0;
  // Blocks until the socket is usable. If the impostor ended early, its end of the pipe closes and
  // read returns 0, which fails here instead of hanging.
  ASSERT_EQ(::read(ready[0], &r, 1), 1);

  const SendResult result =
      send_handover(socket, encode_posix_handover({"/w", {"app"}}), Clock::now() + 10s);
  // Refused, and not a timeout: the impostor was listening and being served all along.
  EXPECT_EQ(result.status, SendStatus::refused);
  ::close(stop[1]);
  EXPECT_EQ(wait_exit(impostor), 0);  // it was never handed anything
  ::close(ready[0]);
}

TEST_F(HandoverProcesses, WaitsForAnInstanceThatHasTheLockButIsNotListeningYet) {
  // Only the lock is taken, so the launch finds an instance that exists but has no socket yet.
  auto lock = InstanceLock::try_acquire(paths_.lock);
  ASSERT_TRUE(lock.ok() && lock.value().has_value());
  const pid_t pid = launch({"/w", {"app", "early"}});
  std::this_thread::sleep_for(200ms);  // the instance is slow to reach its socket
  // Started directly and not through claim_instance, because this test already holds the lock that
  // a claim would try to take.
  auto server = HandoverServer::listen(
      paths_.socket, [this](Handover h) { received_.push_back(h); }, {}, context_);
  ASSERT_TRUE(server.ok()) << server.error().message;
  EXPECT_EQ(pump_until_exit(context_, pid), 0);
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0].arguments.at(1), "early");
}

TEST_F(HandoverProcesses, GoesOnAloneWhenTheLockHolderNeverListens) {
  auto lock = InstanceLock::try_acquire(paths_.lock);
  ASSERT_TRUE(lock.ok() && lock.value().has_value());
  ClaimTimeouts timeouts;
  // Limits the search for a listening socket, as opposed to answer, which limits the wait for a
  // reply after connecting.
  timeouts.find = 300ms;
  // Code 2 is independent: no message was delivered, so the launch carries on by itself and is not
  // lost.
  EXPECT_EQ(wait_exit(launch({"/w", {"app"}}, timeouts)), 2);
}

TEST_F(HandoverProcesses, TakesOverFromAnInstanceThatIsExiting) {
  auto lock = InstanceLock::try_acquire(paths_.lock);
  ASSERT_TRUE(lock.ok() && lock.value().has_value());
  const pid_t pid = launch({"/w", {"app"}});
  // Gives the child time to find the lock taken and start looking for the instance before the lock
  // is freed.
  std::this_thread::sleep_for(200ms);
  lock.value()->release();
  // Code 3 is primary: the waiting launch has to try the lock again and not just keep looking for
  // a socket.
  EXPECT_EQ(wait_exit(pid), 3);
}

TEST_F(HandoverProcesses, ADeadInstanceNeverBlocksTheNextStart) {
  // An instance killed while it held the lock and served its socket leaves the socket file.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t doomed = spawn(
      [&] {
        // Held in a local variable across the pause, so the lock and the socket are still in use
        // when the signal comes.
        Claim claim =
            claim_instance(paths_, {"/w", {"app"}}, nullptr, {}, {}, g_main_context_new());
        (void)::write(ready[1], "r", 1);
        ::pause();
        return exit_code(claim.kind);
      },
      {ready[1]});
  ::close(ready[1]);
  char r = 0;
  // The byte is written after claim_instance has returned, so the kill cannot land before the
  // instance is set up.
  ASSERT_EQ(::read(ready[0], &r, 1), 1);
  ::close(ready[0]);
  ::kill(doomed, SIGKILL);
  ::waitpid(doomed, nullptr, 0);
  struct stat st {};
  // SIGKILL lets no destructor run. This confirms that the leftover socket file is really there,
  // as the rest of the test would prove nothing without it.
  ASSERT_EQ(::lstat(paths_.socket.c_str(), &st), 0);

  // The kernel drops a dead process's file locks, but the socket file stays, and bind fails on an
  // existing path. Becoming primary therefore includes getting past that file.
  become_primary();
  // A served launch shows that the path now leads to the new instance's socket and not to the dead
  // one.
  EXPECT_EQ(pump_until_exit(context_, launch({"/w", {"app", "after"}})), 0);
  ASSERT_EQ(received_.size(), 1u);
}

TEST_F(HandoverProcesses, ExitRemovesTheSocketAndFreesTheLock) {
  become_primary();
  // Destroying the object is the normal exit; TearDown resets the pointer again, which does
  // nothing when it is empty.
  primary_.reset();
  struct stat st {};
  EXPECT_NE(::lstat(paths_.socket.c_str(), &st), 0);
  auto lock = InstanceLock::try_acquire(paths_.lock);
  ASSERT_TRUE(lock.ok());
  // An ok result alone is not enough: an empty optional would mean that the lock is still held.
  EXPECT_TRUE(lock.value().has_value());
}

}  // namespace
}  // namespace shell::single_instance
