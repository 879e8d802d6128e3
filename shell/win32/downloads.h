// Downloads of one window (ICoreWebView2_4's DownloadStarting). A download is allowed only by the
// rule Linux uses (download_rules.h): the main frame's own on an allowed page, right after the
// user acted, one download an action; an iframe's, or one a page starts by itself, is cancelled
// before it has a file. An allowed one asks where to go in the system's save dialog (which asks
// before a file is replaced), is written under a partial name beside its destination and renamed
// when complete, never over a file the user did not choose to replace; a failed or cancelled one
// leaves nothing. A bar at the bottom of the window shows progress and the outcome.
#pragma once

#include <windows.h>

#include <WebView2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../src/download_rules.h"
#include "com.h"

namespace shell::win32 {

class DownloadBar;

class Downloads {
 public:
  explicit Downloads(HWND window);
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // The engine's DownloadStarting. `request` is the rule's input, `input` the user's action it
  // would spend (UserActivation's number, 0 for none).
  void starting(ICoreWebView2DownloadStartingEventArgs* args, const DownloadRequest& request,
                std::uint64_t input);
  // Follows the window's client area.
  void fit();
  // The browser process ended: the transfers it carried say nothing more, and their partial
  // files are removed here.
  void engine_ended();
  // The window goes: a download waiting in its save dialog is cancelled.
  void window_closing();

  struct Transfer;

 private:
  void ask_destination(const std::shared_ptr<Transfer>& t);
  void on_state_changed(Transfer& t);
  void on_bytes_received(Transfer& t);
  void finish(Transfer& t);

  HWND window_;
  std::unique_ptr<DownloadBar> bar_;
  std::uint64_t spent_input_ = 0;
  std::vector<std::shared_ptr<Transfer>> transfers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace shell::win32
