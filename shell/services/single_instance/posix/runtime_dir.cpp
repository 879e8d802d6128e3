/*
 * Finds a directory that only the given user can reach, trying the XDG one first and a per-user
 * one under the temporary base second. Either is created if missing, then judged by the same check
 * on lstat() facts. A failed check on the first moves on to the second; on the second it is an
 * error.
 */
#include "single_instance/posix/runtime_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace shell::single_instance {
namespace {

// Any lstat() failure, not just an absent path, gives the default facts and so the verdict
// `missing`.
DirFacts facts_of(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  return {true, S_ISDIR(st.st_mode), st.st_uid, st.st_mode};
}

}  // namespace

DirVerdict judge_private_dir(const DirFacts& facts, uid_t self) {
  if (!facts.exists) return DirVerdict::missing;
  if (!facts.is_directory) return DirVerdict::not_a_directory;
  if (facts.owner != self) return DirVerdict::wrong_owner;
  // Mode 0750 fails for its group bits and 0500 because the owner cannot write; both come out as
  // too_open.
  if ((facts.mode & 0077) != 0 || (facts.mode & 0700) != 0700) return DirVerdict::too_open;
  return DirVerdict::ok;
}

const char* describe(DirVerdict verdict) {
  switch (verdict) {
    case DirVerdict::ok:
      return "private";
    case DirVerdict::missing:
      return "missing";
    case DirVerdict::not_a_directory:
      return "not a directory";
    case DirVerdict::wrong_owner:
      return "owned by another user";
    case DirVerdict::too_open:
      return "accessible to other users";
  }
  return "unusable";
}

Result<std::string> private_runtime_dir(const char* xdg_runtime_dir, std::string_view tmp_base,
                                        uid_t self) {
  if (xdg_runtime_dir != nullptr && xdg_runtime_dir[0] == '/') {
    const std::string dir = xdg_runtime_dir;
    // A named directory that is missing is made, not passed over: falling back now and using it
    // once something else made it would give one launch environment two instance addresses.
    if (::mkdir(dir.c_str(), 0700) == 0) ::chmod(dir.c_str(), 0700);
    if (judge_private_dir(facts_of(dir), self) == DirVerdict::ok) return dir;
  }
  // Trailing slashes go, so "/tmp/" and "/tmp" lead to the same path.
  std::string dir(tmp_base);
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  dir += "/orvane-shell-" + std::to_string(self);
  // A directory that already exists is not an error here: its mode is left as it is and the check
  // below decides.
  if (::mkdir(dir.c_str(), 0700) == 0) {
    ::chmod(dir.c_str(), 0700);  // whatever the umask took away
  } else if (errno != EEXIST) {
    return Error{"cannot create " + dir + ": " + std::strerror(errno)};
  }
  const DirVerdict verdict = judge_private_dir(facts_of(dir), self);
  if (verdict != DirVerdict::ok) return Error{dir + " is " + describe(verdict)};
  return dir;
}

Result<std::string> private_runtime_dir() {
  const char* tmp = std::getenv("TMPDIR");
  return private_runtime_dir(std::getenv("XDG_RUNTIME_DIR"),
                             (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp", ::geteuid());
}

}  // namespace shell::single_instance
