#include "settings_file.h"

#include "window_state/atomic_file.h"
#include "window_state/window_state_path.h"

namespace shell {
namespace {

constexpr std::size_t max_settings_bytes = 256 * 1024;

}  // namespace

std::optional<std::filesystem::path> settings_file_path(std::string_view identifier,
                                                        std::string_view name) {
  auto state = window_state::window_state_file_path(identifier);
  if (!state) return std::nullopt;
  return state->parent_path() / std::string(name);
}

std::optional<std::string> read_settings_file(const std::filesystem::path& path) {
  return window_state::read_whole_file(path, max_settings_bytes);
}

Result<void> write_settings_file(const std::filesystem::path& path, std::string_view text) {
  return window_state::replace_file_atomically(path, text);
}

}  // namespace shell
