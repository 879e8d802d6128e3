/*
 * Checks that run_on_thread_with_stack runs a function on a new thread with the requested stack
 * size and name, and reports a failed start as text. The functions passed in record what they see
 * through the two helpers, and the test compares it after the call returns.
 */
#include "big_stack_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <cstring>
#include <string>

namespace {

std::size_t current_thread_stack_size() {
  pthread_attr_t attr;
  // The attributes are filled in from the running thread, so the size is the one in effect; they
  // must be destroyed afterwards.
  EXPECT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
  std::size_t size = 0;
  pthread_attr_getstacksize(&attr, &size);
  pthread_attr_destroy(&attr);
  return size;
}

std::string current_thread_name() {
  // Linux limits a thread name to 16 bytes with its NUL; "config-builder" needs 15.
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

TEST(BigStackThread, RunsOnAThreadWithExactlyEightMebibytesOfStack) {
  std::size_t seen = 0;
  std::string name;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  // The function writes to locals by reference and they are read without a lock right after the
  // call, so the call may return only once the function has finished.
  auto error =
      shell::run_on_thread_with_stack(shell::kConfigThreadStackBytes, "config-builder", [&] {
        seen = current_thread_stack_size();
        name = current_thread_name();
        other_thread = !pthread_equal(caller, pthread_self());
      });
  ASSERT_FALSE(error.has_value()) << *error;
  EXPECT_TRUE(other_thread);
  EXPECT_EQ(seen, 8u * 1024u * 1024u);
  EXPECT_EQ(name, "config-builder");
}

TEST(BigStackThread, IgnoresTheEnvironmentsDefaultStackLimit) {
  // Default thread stacks follow RLIMIT_STACK; the configuration thread must not.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered; the hard limit stays, so the old value can be restored without
  // privileges.
  small.rlim_cur = 256 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_STACK, &small), 0);
  std::size_t seen = 0;
  auto error = shell::run_on_thread_with_stack(shell::kConfigThreadStackBytes, "cfg",
                                               [&] { seen = current_thread_stack_size(); });
  // Restored before the assertions, because a failed ASSERT leaves the test at once and later
  // tests would inherit the small limit.
  setrlimit(RLIMIT_STACK, &saved);
  ASSERT_FALSE(error.has_value());
  EXPECT_EQ(seen, shell::kConfigThreadStackBytes);
}

TEST(BigStackThread, ReportsTheSystemsReasonWhenTheThreadCannotBeCreated) {
  bool ran = false;
  // A stack below PTHREAD_STACK_MIN is refused by the system.
  auto error = shell::run_on_thread_with_stack(1, "tiny", [&] { ran = true; });
  ASSERT_TRUE(error.has_value());
  EXPECT_FALSE(error->empty());
  EXPECT_FALSE(ran);
}

}  // namespace
