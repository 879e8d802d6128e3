// Windows form: a temporary file that no other writer can open, flushed, and renamed over the
// target while still open, so no other writer can touch it between the flush and the rename.
#include "atomic_file.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "win32/handle.h"
#include "win32/system_error.h"
#include "win32/utf16.h"

namespace shell {
namespace {

using Clock = std::chrono::steady_clock;
// How long a writer waits for another one, or for a reader that holds the target open.
constexpr std::chrono::milliseconds kTurnWait{2000};
constexpr std::chrono::milliseconds kRetryInterval{5};

Error system_error(const std::string& what, const std::filesystem::path& path, DWORD code) {
  return Error{what + " " + win32::to_utf8(path.wstring()) + ": " + win32::system_error_text(code)};
}

bool busy(DWORD code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED ||
         code == ERROR_LOCK_VIOLATION;
}

Result<void> make_directories(const std::filesystem::path& dir) {
  std::filesystem::path prefix;
  for (const auto& part : dir) {
    prefix /= part;
    if (!prefix.has_relative_path()) continue;  // "C:\" and other roots exist
    if (!::CreateDirectoryW(prefix.c_str(), nullptr)) {
      const DWORD code = ::GetLastError();
      if (code != ERROR_ALREADY_EXISTS) return system_error("cannot create", prefix, code);
    }
  }
  return ok();
}

bool write_all(HANDLE h, std::string_view data) {
  while (!data.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 20));
    DWORD written = 0;
    if (!::WriteFile(h, data.data(), chunk, &written, nullptr) || written == 0) return false;
    data.remove_prefix(written);
  }
  return true;
}

// Renames the open file over `target`, replacing it.
BOOL rename_open_file(HANDLE h, const std::wstring& target) {
  const std::size_t name_bytes = target.size() * sizeof(wchar_t);
  std::vector<unsigned char> buf(sizeof(FILE_RENAME_INFO) + name_bytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buf.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(name_bytes);
  std::memcpy(info->FileName, target.data(), name_bytes);
  return ::SetFileInformationByHandle(h, FileRenameInfo, info, static_cast<DWORD>(buf.size()));
}

}  // namespace

Result<void> replace_file_atomically(const std::filesystem::path& path, std::string_view contents) {
  const std::filesystem::path target = std::filesystem::absolute(path);
  if (auto made = make_directories(target.parent_path()); !made) return made;
  // One fixed temporary name, so a writer killed half-way leaves no litter: the next writer
  // takes the same file over.
  std::filesystem::path temp = target;
  temp += ".tmp";

  const Clock::time_point until = Clock::now() + kTurnWait;
  while (true) {
    // Shared for reading only: another writer cannot open it until this one is done, while a
    // reader can open the target as soon as the rename has made this file the target.
    win32::UniqueFile file(::CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                         nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      const DWORD code = ::GetLastError();
      if (busy(code) && Clock::now() < until) {
        std::this_thread::sleep_for(kRetryInterval);
        continue;
      }
      return system_error("cannot create", temp, code);
    }
    if (!write_all(file.get(), contents)) {
      return system_error("cannot write", temp, ::GetLastError());
    }
    if (!::FlushFileBuffers(file.get())) {
      return system_error("cannot flush", temp, ::GetLastError());
    }
    // The target may be held open for a moment by a reader without delete sharing.
    while (!rename_open_file(file.get(), target.wstring())) {
      const DWORD code = ::GetLastError();
      if (!busy(code) || Clock::now() >= until) return system_error("cannot replace", target, code);
      std::this_thread::sleep_for(kRetryInterval);
    }
    return ok();
  }
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path,
                                           std::size_t max_bytes) {
  win32::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file || ::GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) > max_bytes) {
    return std::nullopt;
  }
  std::string out;
  char buf[16 * 1024];
  while (true) {
    DWORD n = 0;
    if (!::ReadFile(file.get(), buf, sizeof buf, &n, nullptr)) return std::nullopt;
    if (n == 0) return out;
    if (out.size() + n > max_bytes) return std::nullopt;
    out.append(buf, n);
  }
}

}  // namespace shell
