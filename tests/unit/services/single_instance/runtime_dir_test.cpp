/*
 * Checks how the directory for the instance's files is chosen and when it is refused. The verdict
 * is tested first on made-up facts, without touching the disk; then `private_runtime_dir` runs
 * against real directories under a temporary one. It gets the XDG value, the fallback's base and
 * the user id as parameters, so the tests need not change the environment. Cases with a foreign
 * owner run only as root, since others may not give files away.
 */
#include "single_instance/posix/runtime_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace shell::single_instance {
namespace {

using testing_support::TempDir;

// Plain numbers compared with each other; no such users need exist.
constexpr uid_t me = 1000;
constexpr uid_t other = 1001;

TEST(JudgePrivateDir, OnlyAnOwnedDirectoryNobodyElseCanEnter) {
  struct Case {
    DirFacts facts;
    DirVerdict verdict;
  };
  // A single permission bit for group or others is enough for `too_open`, while the sticky bit
  // does not matter. Root's directory counts as foreign too. The link is ours with mode 0777 and
  // still reports `not_a_directory`, so the kind is decided before the permissions.
  const std::vector<Case> cases = {
      {{true, true, me, S_IFDIR | 0700}, DirVerdict::ok},
      {{true, true, me, S_IFDIR | 01700}, DirVerdict::ok},
      {{false, false, 0, 0}, DirVerdict::missing},
      {{true, false, me, S_IFLNK | 0777}, DirVerdict::not_a_directory},
      {{true, false, me, S_IFREG | 0600}, DirVerdict::not_a_directory},
      {{true, true, other, S_IFDIR | 0700}, DirVerdict::wrong_owner},
      {{true, true, 0, S_IFDIR | 0700}, DirVerdict::wrong_owner},
      {{true, true, me, S_IFDIR | 0755}, DirVerdict::too_open},
      {{true, true, me, S_IFDIR | 0710}, DirVerdict::too_open},
      {{true, true, me, S_IFDIR | 0701}, DirVerdict::too_open},
      {{true, true, me, S_IFDIR | 0770}, DirVerdict::too_open},
      {{true, true, me, S_IFDIR | 0500}, DirVerdict::too_open},  // owner cannot create files
  };
  for (const Case& c : cases) {
    // The mode prints in decimal: S_IFDIR | 0700 shows as 16832.
    SCOPED_TRACE(std::to_string(c.facts.mode) + " owner " + std::to_string(c.facts.owner));
    EXPECT_EQ(judge_private_dir(c.facts, me), c.verdict);
  }
}

class PrivateRuntimeDir : public ::testing::Test {
 protected:
  // The umask trims the mode given to mkdir but not the one given to chmod, so the exact bits are
  // set in a second step. A group of -1 leaves the group as it is. An owner other than the caller
  // needs root.
  std::string make_dir(const std::string& name, mode_t mode, uid_t owner) {
    const std::string path = tmp_.path() + "/" + name;
    EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    EXPECT_EQ(::lchown(path.c_str(), owner, static_cast<gid_t>(-1)), 0);
    return path;
  }
  // The user id is part of the name, so user 1000 gets "orvane-shell-1000" under the base.
  std::string fallback() const { return base() + "/orvane-shell-" + std::to_string(self_); }
  std::string base() const { return tmp_.path() + "/base"; }
  // Only the base is made here; the fallback inside it is left for the code under test or the
  // single test to create.
  void SetUp() override { ASSERT_EQ(::mkdir(base().c_str(), 0755), 0); }

  TempDir tmp_;
  uid_t self_ = ::geteuid();
};

TEST_F(PrivateRuntimeDir, UsesAPrivateXdgRuntimeDir) {
  const std::string xdg = make_dir("xdg", 0700, self_);
  const auto dir = private_runtime_dir(xdg.c_str(), base(), self_);
  ASSERT_TRUE(dir.ok()) << dir.error().message;
  EXPECT_EQ(dir.value(), xdg);
}

TEST_F(PrivateRuntimeDir, MakesAMissingXdgRuntimeDirSoTheAddressNeverChanges) {
  const std::string xdg = tmp_.path() + "/run-user";
  // This umask strips every bit from a new directory, so 0700 below can only come from setting the
  // mode explicitly. It is restored before the first ASSERT, which could otherwise leave the test
  // early with the umask still in force.
  const mode_t old_umask = ::umask(0777);
  const auto first = private_runtime_dir(xdg.c_str(), base(), self_);
  ::umask(old_umask);
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_EQ(first.value(), xdg);
  struct stat st {};
  ASSERT_EQ(::lstat(xdg.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The next launch with the same environment lands in the same place; nothing fell back.
  EXPECT_EQ(private_runtime_dir(xdg.c_str(), base(), self_).value(), xdg);
  EXPECT_NE(::lstat(fallback().c_str(), &st), 0);
}

TEST_F(PrivateRuntimeDir, FallsBackToAPrivateDirectoryOfItsOwn) {
  const std::string open_xdg = make_dir("open", 0755, self_);
  const std::string link = tmp_.path() + "/link";
  ASSERT_EQ(::symlink(make_dir("target", 0700, self_).c_str(), link.c_str()), 0);
  // Each value fails for its own reason: unset, empty, relative, open to others, a link even
  // though its target is private, and a path whose parent is missing too, so that one mkdir cannot
  // make it.
  std::vector<const char*> unusable = {nullptr,          "",           "relative/dir",
                                       open_xdg.c_str(), link.c_str(), "/nonexistent/xdg"};
  // Declared outside the block because the list keeps a bare pointer into it.
  std::string foreign;
  if (self_ == 0) {  // only root can make a directory that belongs to someone else
    foreign = make_dir("foreign", 0700, 65534);
    unusable.push_back(foreign.c_str());
  }
  // Each round first removes the fallback, so it has to be created anew every time. In the first
  // round there is nothing to remove, and that result is ignored.
  for (const char* xdg : unusable) {
    SCOPED_TRACE(xdg == nullptr ? "(unset)" : xdg);
    ::rmdir(fallback().c_str());
    const mode_t old_umask = ::umask(0777);  // the directory must be 0700 whatever the umask
    // The trailing slash on the base must not show up doubled in the returned path.
    const auto dir = private_runtime_dir(xdg, base() + "/", self_);
    ::umask(old_umask);
    ASSERT_TRUE(dir.ok()) << dir.error().message;
    EXPECT_EQ(dir.value(), fallback());
    struct stat st {};
    ASSERT_EQ(::lstat(fallback().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, self_);
  }
  // An existing private fallback is reused.
  EXPECT_EQ(private_runtime_dir(nullptr, base(), self_).value(), fallback());
}

TEST_F(PrivateRuntimeDir, RefusesAFallbackSomeoneElseCouldReach) {
  struct Case {
    const char* what;
    mode_t mode;
    uid_t owner;
  };
  // Write access is not needed for a refusal: 0750 only lets the group read and enter.
  std::vector<Case> cases = {{"world-writable", 0777, self_}, {"group-readable", 0750, self_}};
  if (self_ == 0) cases.push_back({"owned by nobody", 0700, 65534});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = fallback();
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    ASSERT_EQ(::lchown(path.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
    const auto dir = private_runtime_dir(nullptr, base(), self_);
    EXPECT_FALSE(dir.ok());
    // Refused as it is, never "repaired": it is not ours to change.
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode);
    // Clears the path so that mkdir in the next round, and the symlink after the loop, find it
    // free.
    ASSERT_EQ(::rmdir(path.c_str()), 0);
  }
  // A symbolic link in its place, even to a private directory of ours.
  ASSERT_EQ(::symlink(make_dir("mine", 0700, self_).c_str(), fallback().c_str()), 0);
  EXPECT_FALSE(private_runtime_dir(nullptr, base(), self_).ok());
}

}  // namespace
}  // namespace shell::single_instance
