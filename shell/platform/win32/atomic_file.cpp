// Windows form: writers take turns on a lock file; the contents go to a temporary file of a fresh
// random name created exclusively, flushed, and renamed over the target while still open.
#include "atomic_file.h"

#include <windows.h>
// after windows.h
#include <bcrypt.h>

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
         code == ERROR_LOCK_VIOLATION || code == ERROR_DELETE_PENDING;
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

// "<16 hex digits>" from the system's random source.
std::optional<std::string> random_token() {
  unsigned char bytes[8];
  if (::BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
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

}  // namespace

Result<void> replace_file_atomically(const std::filesystem::path& path, std::string_view contents) {
  const std::filesystem::path target = std::filesystem::absolute(path);
  if (auto made = make_directories(target.parent_path()); !made) return made;
  // Writers take turns on "<name>.lock", opened with no sharing and gone when closed; another
  // program holding it costs a bounded wait, then the write fails.
  std::filesystem::path lock_path = target;
  lock_path += ".lock";
  const Clock::time_point until = Clock::now() + kTurnWait;
  win32::UniqueFile lock;
  while (!(lock = win32::UniqueFile(::CreateFileW(
               lock_path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
               nullptr)))) {
    const DWORD code = ::GetLastError();
    if (!busy(code) || Clock::now() >= until) return system_error("cannot lock", lock_path, code);
    std::this_thread::sleep_for(kRetryInterval);
  }
  remove_stale_temporaries(target);
  // A fresh name each time, created exclusively (never a file or link someone left there).
  std::filesystem::path temp;
  win32::UniqueFile file;
  for (int attempt = 0; attempt < 3 && !file; ++attempt) {
    auto token = random_token();
    if (!token)
      return Error{"cannot make a temporary name for " + win32::to_utf8(target.wstring())};
    temp = target;
    temp += "." + *token + ".tmp";
    // Shared for reading only: a reader can open the target as soon as the rename has made this
    // file the target.
    file = win32::UniqueFile(::CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file && ::GetLastError() != ERROR_FILE_EXISTS) {
      return system_error("cannot create", temp, ::GetLastError());
    }
  }
  if (!file) return system_error("cannot create", temp, ERROR_FILE_EXISTS);
  const auto fail = [&](const char* what, const std::filesystem::path& where) {
    const DWORD code = ::GetLastError();
    FILE_DISPOSITION_INFO dispose{TRUE};
    (void)::SetFileInformationByHandle(file.get(), FileDispositionInfo, &dispose, sizeof dispose);
    return system_error(what, where, code);
  };
  if (!write_all(file.get(), contents)) return fail("cannot write", temp);
  if (!::FlushFileBuffers(file.get())) return fail("cannot flush", temp);
  // The target may be held open for a moment by a reader without delete sharing; the wait for
  // the turn above does not count against this one.
  const Clock::time_point rename_until = Clock::now() + kTurnWait;
  while (!rename_open_file(file.get(), target.wstring())) {
    const DWORD code = ::GetLastError();
    if (!busy(code) || Clock::now() >= rename_until) return fail("cannot replace", target);
    std::this_thread::sleep_for(kRetryInterval);
  }
  return ok();
}

void remove_stale_temporaries(const std::filesystem::path& path) {
  const std::filesystem::path target = std::filesystem::absolute(path);
  const std::wstring name = target.filename().wstring();
  std::filesystem::path pattern = target;
  pattern += L"*.tmp";
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::filesystem::path> stale;
  do {
    const std::string candidate = win32::to_utf8(found.cFileName);
    if (is_stale_temporary_name(candidate, win32::to_utf8(name))) {
      stale.push_back(target.parent_path() / found.cFileName);
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  // A file another writer still has open is not deleted: it was not stale.
  for (const auto& file : stale) (void)::DeleteFileW(file.c_str());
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
