// The end of a download: its complete bytes, written under a hidden partial name, go to the name
// the user chose, never over a file the user did not choose to replace; and what the status bar
// says along the way. Pure; the platform's no-replace move is handed in.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

enum class MoveResult { moved, name_taken, failed };
// Moves `from` to `to`; over an existing file only when `replace`, else name_taken.
using MoveFile = std::function<MoveResult(const std::filesystem::path& from,
                                          const std::filesystem::path& to, bool replace)>;

// How many numbered names are tried when the chosen one was taken meanwhile.
inline constexpr unsigned kMaxNumberedNames = 100;

// Where the bytes of a download to `chosen` are written until complete: a hidden name beside
// it (download_names.h) with a token from `token`, drawn again while `taken` says something is
// there (the engine may keep files of its own beside the one it writes).
std::filesystem::path choose_partial_path(
    const std::filesystem::path& chosen, const std::function<std::string()>& token,
    const std::function<bool(const std::filesystem::path&)>& taken);

// Moves the `partial` file to `chosen`: over it when the user confirmed replacing it (`replace`),
// else to the first free of "name", "name (2)", ... (the name was free when chosen; something may
// have taken it since). Where it was saved, or nullopt: then nothing was moved and the partial
// file is to be removed, as after a failure.
std::optional<std::filesystem::path> save_finished_download(const std::filesystem::path& partial,
                                                            const std::filesystem::path& chosen,
                                                            bool replace, const MoveFile& move);

// The status bar's text.
std::string download_status_started(std::string_view name);
std::string download_status_progress(std::string_view name, double fraction);
std::string download_status_failed(std::string_view name);
std::string download_status_unsaved(std::string_view name);
std::string download_status_saved(const std::filesystem::path& saved);

// A failure the user is told of: not their own cancel, and not before they chose where to save
// (a download refused or cancelled in the save dialog says nothing).
inline bool download_failure_shown(bool cancelled_by_user, bool destination_chosen) {
  return !cancelled_by_user && destination_chosen;
}

}  // namespace shell
