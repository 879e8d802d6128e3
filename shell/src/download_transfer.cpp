/*
 * Follows one download from the suggested name to the saved file, turning each event into a Step
 * for the caller to carry out. destination_chosen must come before progress or finished have any
 * effect, since it sets the final and partial paths they rely on. A failure is remembered, so a
 * later finish does nothing.
 */
#include "download_transfer.h"

#include <utility>

#include "download_names.h"

namespace shell {

DownloadTransfer::DownloadTransfer(std::string_view suggested)
    : name_(offered_file_name(suggested)) {}

void DownloadTransfer::destination_chosen(
    std::filesystem::path path, bool replace, const std::function<std::string()>& token,
    const std::function<bool(const std::filesystem::path&)>& taken) {
  final_path_ = std::move(path);
  // From here on the status texts use the name the user chose, not the suggested one.
  name_ = final_path_.filename().string();
  replace_ = replace;
  partial_path_ = choose_partial_path(final_path_, token, taken);
}

DownloadTransfer::Step DownloadTransfer::started() const {
  return {download_status_started(name_), 0, true, false};
}

DownloadTransfer::Step DownloadTransfer::progress(double fraction) const {
  if (!has_destination()) return {};
  return {download_status_progress(name_, fraction), fraction, true, false};
}

DownloadTransfer::Step DownloadTransfer::failed(bool by_user) {
  failed_ = true;
  Step step;
  // Before a destination is chosen the partial path is empty and there is no file to remove.
  step.remove_partial = !partial_path_.empty();
  if (download_failure_shown(by_user, has_destination()))
    step.status = download_status_failed(name_);
  return step;
}

DownloadTransfer::Step DownloadTransfer::lost() {
  Step step = failed(false);
  // Set even where failed left the status empty, that is, before a destination was chosen.
  step.status = download_status_failed(name_);
  return step;
}

DownloadTransfer::Step DownloadTransfer::finished(const MoveFile& move) {
  if (failed_ || partial_path_.empty()) return {};
  if (auto saved = save_finished_download(partial_path_, final_path_, replace_, move)) {
    return {download_status_saved(*saved), 1, false, false};
  }
  return {download_status_unsaved(name_), 0, false, true};
}

}  // namespace shell
