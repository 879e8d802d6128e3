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
// to a temporary file beside it, which is flushed to disk and renamed over the old file. Missing
// folders are created (mode 0700 on Linux). Writers in several processes take turns (Linux: an
// flock on the folder; Windows: the temporary file is shared for reading only). On Linux the
// folder is flushed after the rename.
Result<void> replace_file_atomically(const std::filesystem::path& path, std::string_view contents);

// The contents of a regular file; nullopt when it is missing, unreadable or larger than
// `max_bytes`. Windows opens it with full sharing, so a reader never blocks a writer's rename.
std::optional<std::string> read_whole_file(const std::filesystem::path& path,
                                           std::size_t max_bytes);

}  // namespace shell
