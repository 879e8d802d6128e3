// The per-user private directory that holds the instance lock and socket.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "shell/result.h"

namespace shell::single_instance {

enum class DirVerdict { ok, missing, not_a_directory, wrong_owner, too_open };

// What lstat() says about a candidate directory; a symbolic link counts as not a directory.
struct DirFacts {
  bool exists = false;
  bool is_directory = false;
  uid_t owner = 0;
  mode_t mode = 0;
};

// A directory is private to `self` when it is a real directory owned by `self` that nobody else
// may enter or list (no group or other permission bits) and its owner can use (rwx).
DirVerdict judge_private_dir(const DirFacts& facts, uid_t self);
const char* describe(DirVerdict verdict);

// $XDG_RUNTIME_DIR when it is set, absolute and private (created 0700 when it is missing and its
// parent exists); otherwise `<tmp_base>/orvane-shell-<uid>`,
// created with mode 0700 when missing and refused unless private (another user may have made it).
Result<std::string> private_runtime_dir(const char* xdg_runtime_dir, std::string_view tmp_base,
                                        uid_t self);
// The same, from this process's environment ($XDG_RUNTIME_DIR, $TMPDIR or /tmp) and effective uid
// (the owner of the files it creates).
Result<std::string> private_runtime_dir();

}  // namespace shell::single_instance
