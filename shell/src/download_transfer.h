// One download once it may go on, from the save dialog to its end, for every backend: the name
// offered and chosen, the hidden partial file its bytes are written to, what the status bar says
// and what becomes of that partial file. The backend runs the dialog and the engine's transfer,
// and does the file operations it is told (download_save.h holds the rules).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "download_save.h"

namespace shell {

class DownloadTransfer {
 public:
  // The server's suggested name (offered_file_name makes it safe to offer).
  explicit DownloadTransfer(std::string_view suggested);

  // Offered in the dialog, then the chosen file's name.
  const std::string& name() const noexcept { return name_; }
  // The user chose `path`; `replace` when a file is there (the dialog asked before replacing
  // it). The partial file to write to is then partial_path(), chosen as choose_partial_path says.
  void destination_chosen(std::filesystem::path path, bool replace,
                          const std::function<std::string()>& token,
                          const std::function<bool(const std::filesystem::path&)>& taken);
  bool has_destination() const noexcept { return !final_path_.empty(); }
  // Empty before a destination; nothing to remove then.
  const std::filesystem::path& partial_path() const noexcept { return partial_path_; }

  // What happens at each step: the status bar's text (none: leave it), its progress, and
  // whether the partial file is to be removed.
  struct Step {
    std::optional<std::string> status;
    double fraction = 0;
    bool busy = false;
    bool remove_partial = false;
  };
  Step started() const;
  Step progress(double fraction) const;
  // The engine gave up, or the user cancelled (`by_user`): the partial file goes.
  Step failed(bool by_user);
  // The engine's process that carried it ended: as a failure, said even while the save dialog
  // was still open, since the user asked for the download.
  Step lost();
  // The engine wrote everything: moved to the chosen name or a free numbered one (`move`), or
  // removed when it cannot be saved. Nothing after a failure.
  Step finished(const MoveFile& move);

 private:
  std::string name_;
  std::filesystem::path final_path_;
  std::filesystem::path partial_path_;
  bool replace_ = false;
  bool failed_ = false;
};

}  // namespace shell
