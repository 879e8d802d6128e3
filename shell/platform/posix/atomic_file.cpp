#include "atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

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

// "<16 hex digits>" from the kernel's random source.
std::optional<std::string> random_token() {
  unsigned char bytes[8];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    return std::nullopt;
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char b : bytes) {
    out += hex[b >> 4];
    out += hex[b & 0xF];
  }
  return out;
}

// About two seconds, as on Windows: several writers of ours in turn on a busy machine stay well
// inside it, and it is short enough for the main loop.
constexpr int kLockAttempts = 200;
constexpr auto kLockPause = std::chrono::milliseconds(10);

Result<void> lock_without_blocking(int fd, const std::filesystem::path& dir) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return ok();
    if (errno != EWOULDBLOCK && errno != EINTR) return system_error("cannot lock", dir);
    std::this_thread::sleep_for(kLockPause);
  }
  return Error{"cannot lock " + dir.string() + ": another program holds it"};
}

// Our own leftovers of `name`, by their pattern: "<name>.tmp" (the fixed name of earlier
// builds) and "<name>.<16 hex digits>.tmp" (a writer that died). Called under the lock, so no
// live writer's file is among them. Unlinking never opens what is there.
void remove_stale_temporaries(int dir_fd, const std::string& name) {
  UniqueFd fd(::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return;
  DIR* listing = ::fdopendir(fd.get());
  if (listing == nullptr) return;
  (void)fd.release();  // the listing owns it now
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    if (is_stale_temporary_name(entry->d_name, name)) stale.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  for (const std::string& file : stale) ::unlinkat(dir_fd, file.c_str(), 0);
}

}  // namespace

Result<void> replace_file_atomically(const std::filesystem::path& path, std::string_view contents) {
  const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
  if (auto made = make_directories(dir); !made) return made;
  // Writers take turns on the directory itself: it is never renamed, and its descriptor is needed
  // anyway to make the rename durable. Another program can hold that lock for good: the write
  // gives up after a bounded wait rather than stop the caller (the main loop).
  UniqueFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  if (!dir_fd) return system_error("cannot open", dir);
  if (auto locked = lock_without_blocking(dir_fd.get(), dir); !locked) return locked;
  remove_stale_temporaries(dir_fd.get(), path.filename().string());
  // A fresh name each time, created exclusively: whatever else lies at a name we would use (a
  // FIFO, a link) is never opened.
  std::filesystem::path temp;
  UniqueFd fd;
  for (int attempt = 0; attempt < 3 && !fd; ++attempt) {
    auto token = random_token();
    if (!token) return Error{"cannot make a temporary name for " + path.string()};
    temp = path;
    temp += "." + *token + ".tmp";
    fd = UniqueFd(::open(temp.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!fd && errno != EEXIST) return system_error("cannot create", temp);
  }
  if (!fd) return system_error("cannot create", temp);
  struct stat st {};
  const bool regular = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
  const bool written = regular && write_all(fd.get(), contents) && ::fsync(fd.get()) == 0;
  const int write_errno = errno;
  fd.reset();
  if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
    const int saved = written ? errno : write_errno;
    ::unlink(temp.c_str());
    errno = saved;
    return system_error(written ? "cannot replace" : "cannot write", written ? path : temp);
  }
  // The rename itself is durable only once the directory is on disk.
  if (::fsync(dir_fd.get()) != 0) return system_error("cannot flush", dir);
  return ok();
}

void remove_stale_temporaries(const std::filesystem::path& path) {
  const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
  UniqueFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  if (!dir_fd || !lock_without_blocking(dir_fd.get(), dir)) return;
  remove_stale_temporaries(dir_fd.get(), path.filename().string());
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
