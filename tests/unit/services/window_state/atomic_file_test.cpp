#include "atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "window_state/state_file.h"

namespace shell::window_state {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "ws-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(AtomicFile, CreatesReplacesAndReadsBack) {
  const fs::path path = dir_ / "cfg" / "com.example.app" / ".window-state.json";
  ASSERT_TRUE(replace_file_atomically(path, "first").ok());
  EXPECT_EQ(read_whole_file(path, 1024), "first");
  struct stat st {};
  ASSERT_EQ(::stat(path.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ASSERT_TRUE(replace_file_atomically(path, "").ok());
  EXPECT_EQ(read_whole_file(path, 1024), "");
  ASSERT_TRUE(replace_file_atomically(path, std::string(100'000, 'x')).ok());
  EXPECT_EQ(read_whole_file(path, 100'000)->size(), 100'000u);
  EXPECT_FALSE(read_whole_file(path, 99'999).has_value());
  EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(AtomicFile, ReadRefusesWhatIsNotAReadableFile) {
  EXPECT_FALSE(read_whole_file(dir_ / "missing", 1024).has_value());
  EXPECT_FALSE(read_whole_file(dir_, 1 << 20).has_value());
  EXPECT_FALSE(read_whole_file("/dev/zero", 1 << 20).has_value());
}

TEST_F(AtomicFile, ReadOfAFifoReturnsAtOnceWithNothing) {
  const fs::path fifo = dir_ / "state.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] { return read_whole_file(fifo, 1024); });
  const bool returned = read.wait_for(5s) == std::future_status::ready;
  if (!returned) {
    // Release the blocked reader so the test can end: a writer opens and closes the FIFO.
    std::FILE* writer = std::fopen(fifo.c_str(), "w");
    if (writer != nullptr) std::fclose(writer);
  }
  ASSERT_TRUE(returned) << "opening a FIFO waited for a writer";
  EXPECT_FALSE(read.get().has_value());
}

TEST_F(AtomicFile, TakesOverTheLeftoversOfAWriterThatDied) {
  const fs::path path = dir_ / "state.json";
  ASSERT_TRUE(replace_file_atomically(path, "old").ok());
  {
    std::FILE* f = std::fopen((path.string() + ".tmp").c_str(), "w");
    std::fputs("half a fi", f);
    std::fclose(f);
  }
  EXPECT_EQ(read_whole_file(path, 1024), "old");
  ASSERT_TRUE(replace_file_atomically(path, "new").ok());
  EXPECT_EQ(read_whole_file(path, 1024), "new");
  EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
}

// What another program can leave at the names a writer might use never stops it: a FIFO at
// the old fixed temporary name (opening it for writing waited for a reader for good), and our
// own leftovers are removed.
TEST_F(AtomicFile, PlantedFifosAndLeftoversNeitherBlockNorStay) {
  const fs::path path = dir_ / ".zoom.json";
  ASSERT_EQ(::mkfifo((path.string() + ".tmp").c_str(), 0600), 0);
  for (const char* leftover :
       {".zoom.json.0123456789abcdef.tmp", ".zoom.json.fedcba9876543210.tmp"}) {
    std::FILE* f = std::fopen((dir_ / leftover).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // Not ours: another name, or not our pattern.
  for (const char* kept : {".zoom.json.0123.tmp", ".zoom.json.0123456789ABCDEF.tmp", "other.tmp"}) {
    std::FILE* f = std::fopen((dir_ / kept).c_str(), "w");
    std::fclose(f);
  }
  auto written =
      std::async(std::launch::async, [&] { return replace_file_atomically(path, "1.1"); });
  ASSERT_EQ(written.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(written.get().ok());
  EXPECT_EQ(read_whole_file(path, 1024), "1.1");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".zoom.json", ".zoom.json.0123.tmp",
                                            ".zoom.json.0123456789ABCDEF.tmp", "other.tmp"}));
}

// Another program holding the folder's lock costs the write, after a bounded wait, not the
// caller's thread.
TEST_F(AtomicFile, ALockHeldElsewhereFailsTheWriteWithinABound) {
  const fs::path path = dir_ / "state.json";
  ASSERT_TRUE(replace_file_atomically(path, "old").ok());
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    ::flock(fd, LOCK_EX);
    ::pause();
    ::_exit(0);
  }
  // The child has the lock once our own non-blocking try fails.
  for (int i = 0; i < 200; ++i) {
    const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    if (!free) break;
    std::this_thread::sleep_for(10ms);
  }
  const auto start = std::chrono::steady_clock::now();
  const Result<void> written = replace_file_atomically(path, "new");
  const auto waited = std::chrono::steady_clock::now() - start;
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_FALSE(written.ok());
  EXPECT_LT(waited, 3s);
  EXPECT_EQ(read_whole_file(path, 1024), "old");
}

TEST(StaleTemporaryName, OnlyOurOwnPatterns) {
  const std::pair<const char*, bool> cases[] = {
      {"state.json.tmp", true},
      {"state.json.0123456789abcdef.tmp", true},
      {"state.json.0123456789abcde.tmp", false},
      {"state.json.0123456789abcdef0.tmp", false},
      {"state.json.0123456789ABCDEF.tmp", false},
      {"state.json.0123456789abcdeg.tmp", false},
      {"state.json", false},
      {"state.json.part", false},
      {"xstate.json.tmp", false},
      {"state.json.0123456789abcdef.tmpx", false},
  };
  for (const auto& [candidate, stale] : cases) {
    EXPECT_EQ(is_stale_temporary_name(candidate, "state.json"), stale) << candidate;
  }
}

TEST_F(AtomicFile, FailsWithoutTouchingTheOldFileWhenItCannotWrite) {
  const fs::path path = dir_ / "state.json";
  ASSERT_TRUE(replace_file_atomically(path, "old").ok());
  // A folder where the file goes: the write fails and leaves no temporary file behind.
  const fs::path taken = dir_ / "taken";
  fs::create_directories(taken / "inside");
  EXPECT_FALSE(replace_file_atomically(taken, "new").ok());
  for (const auto& e : fs::directory_iterator(dir_)) {
    EXPECT_FALSE(is_stale_temporary_name(e.path().filename().string(), "taken")) << e.path();
  }
  EXPECT_EQ(read_whole_file(path, 1024), "old");
  // And where the directory should be.
  const fs::path blocked = dir_ / "file" / "state.json";
  ASSERT_TRUE(replace_file_atomically(dir_ / "file", "x").ok());
  EXPECT_FALSE(replace_file_atomically(blocked, "new").ok());
  EXPECT_EQ(read_whole_file(dir_ / "file", 1024), "x");
}

// What the writer below writes in round k: k % 5 + 1 windows, each of width k and height k + 1,
// with labels long enough that one file takes a while to write.
WindowStates round_states(std::uint32_t k) {
  WindowStates states;
  for (std::uint32_t i = 0; i <= k % 5; ++i) {
    const std::string label = "window-" + std::to_string(i) + std::string(4000 + 997 * i, 'w');
    states[label] = {k,    k + 1, -static_cast<std::int32_t>(k), 7, 0, 0, k % 2 == 0, true,
                     true, false};
  }
  return states;
}

// A file is whole when it is exactly one round's output.
::testing::AssertionResult whole(const std::optional<std::string>& text) {
  if (!text) return ::testing::AssertionFailure() << "missing or unreadable";
  const auto states = parse_state_file(*text);
  if (!states || states->empty()) {
    return ::testing::AssertionFailure() << "not a state file: " << text->substr(0, 80);
  }
  const std::uint32_t k = states->begin()->second.width;
  if (*states != round_states(k)) return ::testing::AssertionFailure() << "mixed round " << k;
  return ::testing::AssertionSuccess();
}

TEST_F(AtomicFile, AWriterKilledAtAnyMomentLeavesAWholeFile) {
  const fs::path path = dir_ / "cfg" / ".window-state.json";
  // How long one write takes here, to spread the kills over several writes.
  const auto start = std::chrono::steady_clock::now();
  for (std::uint32_t k = 0; k < 5; ++k) {
    ASSERT_TRUE(replace_file_atomically(path, serialize_state_file(round_states(k))).ok());
  }
  const auto per_write =
      std::max<std::chrono::microseconds>(std::chrono::duration_cast<std::chrono::microseconds>(
                                              (std::chrono::steady_clock::now() - start) / 5),
                                          50us);

  std::mt19937 rng(12345);
  std::uniform_int_distribution<long> delay(0, 3 * per_write.count());
  std::uint32_t round = 5;
  int killed_mid_write = 0;
  for (int i = 0; i < 200; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (std::uint32_t k = round;; ++k) {
        (void)replace_file_atomically(path, serialize_state_file(round_states(k)));
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    round += 7;
    ASSERT_TRUE(whole(read_whole_file(path, 1 << 20))) << "after kill " << i;
    // A temporary file left behind means the kill landed inside a write.
    for (const auto& e : fs::directory_iterator(path.parent_path())) {
      killed_mid_write +=
          is_stale_temporary_name(e.path().filename().string(), path.filename().string());
    }
  }
  // Otherwise the loop above would not have tested anything.
  EXPECT_GT(killed_mid_write, 0);
  ASSERT_TRUE(replace_file_atomically(path, serialize_state_file(round_states(1))).ok());
  EXPECT_TRUE(whole(read_whole_file(path, 1 << 20)));
  // The next write took the leftovers away.
  for (const auto& e : fs::directory_iterator(path.parent_path())) {
    EXPECT_FALSE(is_stale_temporary_name(e.path().filename().string(), path.filename().string()));
  }
}

TEST_F(AtomicFile, WritersInSeveralProcessesNeverMixTheirFiles) {
  const fs::path path = dir_ / ".window-state.json";
  std::vector<pid_t> writers;
  for (std::uint32_t w = 0; w < 4; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // On a heavily loaded machine a writer can wait out its bounded turn: that write fails
      // cleanly, and only after the full wait. A quicker failure is a fault.
      for (std::uint32_t k = w; k < 200; k += 4) {
        const auto began = std::chrono::steady_clock::now();
        if (!replace_file_atomically(path, serialize_state_file(round_states(k))).ok() &&
            std::chrono::steady_clock::now() - began < std::chrono::milliseconds(1900)) {
          _exit(1);
        }
      }
      _exit(0);
    }
    writers.push_back(pid);
  }
  bool all_done = false;
  while (!all_done) {
    all_done = true;
    for (pid_t& pid : writers) {
      if (pid == 0) continue;
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        pid = 0;
      } else {
        all_done = false;
      }
    }
    if (fs::exists(path)) {
      ASSERT_TRUE(whole(read_whole_file(path, 1 << 20)));
    }
  }
  EXPECT_TRUE(whole(read_whole_file(path, 1 << 20)));
  // Every turn was given back: a write with nobody else waiting goes through, and no writer's
  // temporary file is left beside the file.
  ASSERT_TRUE(replace_file_atomically(path, serialize_state_file(round_states(1))).ok());
  for (const auto& e : fs::directory_iterator(path.parent_path())) {
    EXPECT_FALSE(is_stale_temporary_name(e.path().filename().string(), path.filename().string()));
  }
}

}  // namespace
}  // namespace shell::window_state
