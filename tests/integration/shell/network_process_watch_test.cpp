// The watch on the engine's network process, against real child processes: it finds the child
// by its program's name, reports its end once through the main loop, leaves the reaping to the
// parent, and follows a new process the next time it is asked.
#include "shell/gtk/network_process_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace shell::gtk {
namespace {

namespace fs = std::filesystem;

class NetworkProcessWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvane-watch-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // Any long-running program will do under the engine's name.
    fs::copy_file("/bin/sleep", dir_ / kNetworkProcessProgram,
                  fs::copy_options::overwrite_existing);
    fs::copy_file("/bin/sleep", dir_ / "WebKitWebProcess", fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    for (pid_t pid : children_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    fs::remove_all(dir_);
  }

  pid_t spawn(const std::string& program) {
    const std::string path = (dir_ / program).string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl(path.c_str(), program.c_str(), "600", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    children_.push_back(pid);
    return pid;
  }

  // Runs the main loop until `ended` is `want` (at most 10 s).
  static void run_until(const int& ended, int want) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ended < want && std::chrono::steady_clock::now() < until) {
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(10'000);
    }
  }
  static void run_pending() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  // Once it has exec'd, the child runs the program under its name.
  static void watch_when_started(NetworkProcessWatch& watch) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!watch.watch() && std::chrono::steady_clock::now() < until) g_usleep(10'000);
  }

  // The parent still gets the child's exit status: the watch did not reap it.
  bool reap(pid_t pid) {
    int status = 0;
    const bool ours = ::waitpid(pid, &status, 0) == pid;
    std::erase(children_, pid);
    return ours && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  fs::path dir_;
  std::vector<pid_t> children_;
};

TEST_F(NetworkProcessWatchTest, ReportsTheEndOfTheNetworkProcessOnlyAndFollowsTheNextOne) {
  int ended = 0;
  NetworkProcessWatch watch([&] { ++ended; });
  EXPECT_FALSE(watch.watch()) << "no network process yet";

  const pid_t other = spawn("WebKitWebProcess");
  EXPECT_FALSE(watch.watch()) << "another of the engine's processes is not the network process";

  const pid_t first = spawn(kNetworkProcessProgram);
  watch_when_started(watch);
  ASSERT_TRUE(watch.watching());

  ::kill(other, SIGKILL);
  EXPECT_TRUE(reap(other));
  run_pending();
  EXPECT_EQ(ended, 0) << "the end of another process was reported";

  EXPECT_FALSE(watch.ended_already());
  ::kill(first, SIGKILL);
  // Known at once, before the main loop runs (once the kernel has let it go).
  const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!watch.ended_already() && std::chrono::steady_clock::now() < gone) g_usleep(10'000);
  EXPECT_TRUE(watch.ended_already());
  EXPECT_EQ(ended, 0);
  run_until(ended, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(watch.watching());
  EXPECT_TRUE(reap(first));
  run_pending();
  EXPECT_EQ(ended, 1) << "reported more than once";

  const pid_t second = spawn(kNetworkProcessProgram);
  watch_when_started(watch);
  ASSERT_TRUE(watch.watching());
  ::kill(second, SIGKILL);
  run_until(ended, 2);
  EXPECT_EQ(ended, 2) << "a new network process was not followed";
  EXPECT_TRUE(reap(second));
}

TEST_F(NetworkProcessWatchTest, ChildrenAreFoundByEitherListing) {
  // A name with what the kernel's stat line puts around it.
  fs::copy_file("/bin/sleep", dir_ / "a) b (c", fs::copy_options::overwrite_existing);
  const pid_t child = spawn("a) b (c");
  for (const bool thread_lists : {true, false}) {
    SCOPED_TRACE(thread_lists ? "the threads' lists" : "every process's parent");
    const auto found = child_processes(thread_lists);
    EXPECT_NE(std::find(found.begin(), found.end(), child), found.end());
    EXPECT_EQ(std::find(found.begin(), found.end(), ::getpid()), found.end());
  }
}

}  // namespace
}  // namespace shell::gtk
