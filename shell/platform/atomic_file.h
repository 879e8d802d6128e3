// Whole-file reads and crash-safe replacement for small files that must never be half-written.
// Each platform implements it (posix/, win32/).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/result.h"

namespace shell {

// Replaces the file at `path` with `contents` so that whenever the process dies, and after a
// power loss, the path holds either the old contents or the new ones in full: the contents go
// to a temporary file beside it ("<name>.<16 hex digits>.tmp", a fresh random name created
// exclusively, so nothing planted there is ever opened), which is flushed to disk and renamed
// over the old file. Missing folders are created (mode 0700 on Linux). Writers in several
// processes take turns (Linux: an flock on the folder, tried without blocking for at most about
// two seconds, then the write fails; Windows: a lock file beside it, tried for at most 2 s). Our
// own leftovers of the name are removed first. On Linux the folder is flushed after the rename.
// Never waits on the file system without a bound.
Result<void> replace_file_atomically(const std::filesystem::path& path, std::string_view contents);

// Whether `candidate` is a leftover temporary file of `name`: "<name>.tmp" (earlier builds) or
// "<name>.<16 lower-case hex digits>.tmp".
bool is_stale_temporary_name(std::string_view candidate, std::string_view name);

// Removes our own leftover temporary files of `path` (a writer that died, an earlier build's
// fixed name), under the same bounded lock as a write. For start-up, before the file is used.
void remove_stale_temporaries(const std::filesystem::path& path);

// The contents of a regular file; nullopt when it is missing, unreadable or larger than
// `max_bytes`. Windows opens it with full sharing, so a reader never blocks a writer's rename.
std::optional<std::string> read_whole_file(const std::filesystem::path& path,
                                           std::size_t max_bytes);

}  // namespace shell
