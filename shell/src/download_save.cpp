/*
 * Picks the file a download is written to, moves it to its final name and words the status texts.
 * choose_partial_path comes first, before the bytes arrive; save_finished_download follows once
 * they are complete and moves files only through the function it is handed. Nothing is remembered
 * between calls.
 */
#include "download_save.h"

#include <algorithm>
#include <cmath>

#include "download_names.h"

namespace shell {

std::filesystem::path choose_partial_path(
    const std::filesystem::path& chosen, const std::function<std::string()>& token,
    const std::function<bool(const std::filesystem::path&)>& taken) {
  const std::string name = chosen.filename().string();
  std::filesystem::path partial;
  // token must vary between calls: a fixed one whose name is taken would loop forever.
  do {
    partial = chosen.parent_path() / partial_file_name(name, token());
  } while (taken(partial));
  return partial;
}

std::optional<std::filesystem::path> save_finished_download(const std::filesystem::path& partial,
                                                            const std::filesystem::path& chosen,
                                                            bool replace, const MoveFile& move) {
  if (replace) {
    if (move(partial, chosen, true) == MoveResult::moved) return chosen;
    return std::nullopt;
  }
  const std::string name = chosen.filename().string();
  // For report.csv the tries are report.csv, report (2).csv and so on up to report (100).csv.
  for (unsigned n = 1; n <= kMaxNumberedNames; ++n) {
    const std::filesystem::path candidate =
        chosen.parent_path() / (n == 1 ? name : numbered_file_name(name, n));
    switch (move(partial, candidate, false)) {
      case MoveResult::moved:
        return candidate;
      // Only a taken name leads to the next try; any other failure ends the search at once.
      case MoveResult::name_taken:
        continue;
      case MoveResult::failed:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string download_status_started(std::string_view name) {
  return "Downloading " + std::string(name) + "\u2026";
}

std::string download_status_progress(std::string_view name, double fraction) {
  // Clamped before rounding, so 1.2 reads as 100%, while 0.456 becomes 45.6 and reads as 46%.
  const int percent = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
  return download_status_started(name) + " " + std::to_string(percent) + "%";
}

std::string download_status_failed(std::string_view name) {
  return "The download of " + std::string(name) + " failed";
}

std::string download_status_unsaved(std::string_view name) {
  return "The download of " + std::string(name) + " could not be saved";
}

std::string download_status_saved(const std::filesystem::path& saved) {
  return "Saved " + saved.filename().string() + " in " + saved.parent_path().string();
}

}  // namespace shell
