#include "atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "posix/unique_fd.h"

namespace shell {
namespace {

Error system_error(const std::string& what, const std::filesystem::path& path) {
  return Error{what + " " + path.string() + ": " + std::strerror(errno)};
}

Result<void> make_directories(const std::filesystem::path& dir) {
  std::filesystem::path prefix;
  for (const auto& part : dir) {
    prefix /= part;
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      return system_error("cannot create", prefix);
    }
  }
  return ok();
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

Result<void> replace_file_atomically(const std::filesystem::path& path, std::string_view contents) {
  const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
  if (auto made = make_directories(dir); !made) return made;
  // Writers take turns on the directory itself: it is never renamed, and its descriptor is needed
  // anyway to make the rename durable.
  UniqueFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir_fd) return system_error("cannot open", dir);
  while (::flock(dir_fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return system_error("cannot lock", dir);
  }
  // One fixed temporary name, so a writer killed half-way leaves no litter: the next writer
  // takes the same file over.
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) return system_error("cannot create", temp);
    if (!write_all(fd.get(), contents)) return system_error("cannot write", temp);
    if (::fsync(fd.get()) != 0) return system_error("cannot flush", temp);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) return system_error("cannot replace", path);
  // The rename itself is durable only once the directory is on disk.
  if (::fsync(dir_fd.get()) != 0) return system_error("cannot flush", dir);
  return ok();
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path,
                                           std::size_t max_bytes) {
  // O_NONBLOCK: opening a FIFO (or a device) put there would otherwise wait for a writer; only
  // a regular file is read, and for one the flag changes nothing.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<std::size_t>(st.st_size) > max_bytes) return std::nullopt;
  std::string out;
  char buf[16 * 1024];
  while (true) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return out;
    if (out.size() + static_cast<std::size_t>(n) > max_bytes) return std::nullopt;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace shell
