#include "settings_file.h"

#include <cstdio>

#include "app_config_dir.h"
#include "atomic_file.h"

namespace shell {
namespace {

constexpr std::size_t kMaxSettingsBytes = 256 * 1024;

}  // namespace

std::optional<std::filesystem::path> settings_file_path(std::string_view identifier,
                                                        std::string_view name) {
  auto folder = app_config_dir(identifier);
  if (!folder) return std::nullopt;
  return *folder / std::string(name);
}

std::optional<std::string> read_settings_file(const std::filesystem::path& path) {
  remove_stale_temporaries(path);  // read once, at start
  return read_whole_file(path, kMaxSettingsBytes);
}

Result<void> write_settings_file(const std::filesystem::path& path, std::string_view text) {
  Result<void> written = replace_file_atomically(path, text);
  // The setting is kept for this run only; the user should learn why it is gone next time.
  if (!written) {
    std::fprintf(stderr, "setting not saved (%s): %s\n", path.filename().string().c_str(),
                 written.error().message.c_str());
  }
  return written;
}

}  // namespace shell
