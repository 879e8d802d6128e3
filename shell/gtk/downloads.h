// Downloads of one window. A response the engine would save as a file becomes a download only
// when it is the main frame's own document on an allowed page and the user has just acted; every
// other one (an iframe's, one a page starts by itself) is refused before a byte is written. A
// download asks where to go with the native save dialog, is written under a hidden partial name
// beside its destination and renamed when complete, never over a file the user did not choose
// to replace; a failed or cancelled one leaves nothing. Progress and the outcome show in a bar
// at the bottom of the window.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../src/download_gate.h"
#include "../src/download_transfer.h"
#include "network_process_watch.h"

namespace shell::gtk {

class Downloads {
 public:
  // `overlay` holds the web view; the status bar is added to it.
  Downloads(GtkWindow* window, WebKitWebView* view, GtkOverlay* overlay);
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // A response policy decision for a response the engine would save rather than show. Decides
  // it (download or ignore); `page_allowed` says the main frame's URL passed the navigation hook.
  void decide(WebKitResponsePolicyDecision* decision, bool main_frame, bool page_allowed);

  // The main frame started a load (its LOAD_STARTED): a response of it may become the download
  // of the input that started it.
  void main_frame_load_started();

  // Whether the response would be saved as a file rather than shown.
  static bool would_save(WebKitResponsePolicyDecision* decision);

  struct Transfer;

 private:
  void on_download_started(WebKitDownload* download);
  void ask_destination(Transfer& t, const char* suggested);
  void on_destination_chosen(Transfer& t, int response);
  void on_progress(Transfer& t);
  void on_failed(Transfer& t, GError* error);
  void on_finished(Transfer& t);
  // The network process ended: every transfer it carried is lost.
  void on_network_process_ended();
  void end(Transfer& t);
  // What the transfer's book says to do (download_transfer.h).
  void show(const DownloadTransfer::Step& step, const std::filesystem::path& partial = {});
  void show_status(const std::string& text, double fraction, bool busy);
  void hide_status_later();

  GtkWindow* window_;
  WebKitWebView* view_;
  WebKitWebContext* context_;
  GtkWidget* bar_ = nullptr;
  GtkWidget* label_ = nullptr;
  GtkWidget* progress_ = nullptr;
  guint hide_timer_ = 0;
  DownloadGate gate_;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  NetworkProcessWatch network_;
};

}  // namespace shell::gtk
