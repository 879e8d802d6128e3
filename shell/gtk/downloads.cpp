/*
 * Takes a web view's downloads from the engine's start signal to a file under the name the user
 * chose. The gate decides whether one may start; then a save dialog asks for the place, WebKit
 * writes to a partial path, and the finished file is moved to its final name. Each Transfer's
 * `book` turns events into steps, which show() applies to the files and to the one status bar that
 * the transfers share. A transfer ends by the engine's "finished" signal or by the end of the
 * network process, whichever comes first.
 */
#include "downloads.h"

#include <fcntl.h>
#include <libsoup/soup.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "../src/download_rules.h"
#include "../src/download_save.h"
#include "posix/gobject_ptr.h"
#include "user_activation.h"

namespace shell::gtk {
namespace {

constexpr guint kResultSeconds = 6;

const char kBarCss[] =
    "box.download-bar { background-color: #15202e; color: #ffffff; padding: 8px 16px; }"
    "box.download-bar progressbar trough { min-height: 6px; }";

// Errs towards "taken": lstat also sees a dangling symbolic link, and an error other than ENOENT,
// such as a directory that may not be searched, counts as existing.
bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// The partial file and the one WebKit keeps beside it.
void remove_partial(const std::filesystem::path& partial) {
  // An empty path would make the second unlink aim at a file named ".wkdownload" in the working
  // directory.
  if (partial.empty()) return;
  ::unlink(partial.c_str());
  ::unlink((partial.string() + ".wkdownload").c_str());
}

// Moves `from` to `to`; without `replace` only if nothing is at `to`.
MoveResult move_file(const std::filesystem::path& from, const std::filesystem::path& to,
                     bool replace) {
  // rename puts the new file in place of the old in one step, so there is no moment without a file
  // at `to`.
  if (replace)
    return ::rename(from.c_str(), to.c_str()) == 0 ? MoveResult::moved : MoveResult::failed;
  // Reads errno, so it has to run right after the call that failed. Only EEXIST becomes
  // name_taken; other errors mean failed.
  const auto result = [](bool moved) {
    return moved             ? MoveResult::moved
           : errno == EEXIST ? MoveResult::name_taken
                             : MoveResult::failed;
  };
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return MoveResult::moved;
  }
  // Only these two errors say that the flag is not supported. Others, EEXIST among them, are the
  // answer itself.
  if (errno != EINVAL && errno != ENOSYS) return result(false);
  // A file system without the no-replace rename: a hard link fails the same way on a taken name.
  if (::link(from.c_str(), to.c_str()) != 0) return result(false);
  ::unlink(from.c_str());
  return MoveResult::moved;
}

// Eight hex digits, padded with zeros, and the terminator fill the nine bytes: 255 gives
// "000000ff".
std::string random_token() {
  char buf[9];
  g_snprintf(buf, sizeof buf, "%08x", g_random_int());
  return buf;
}

}  // namespace

// One download of this window. Its address is the data of the signal handlers, so it lives behind
// a unique_ptr: when the vector grows or is compacted, only the pointers move.
struct Downloads::Transfer {
  Downloads* owner = nullptr;
  ObjectPtr<WebKitDownload> download;
  std::optional<DownloadTransfer> book;  // from the engine's ask for a destination
  GtkWidget* dialog = nullptr;
  // Set by end(). A done transfer stays in the vector until the next download starts, because
  // end() runs inside the transfer's own signal or in a loop over the vector.
  bool done = false;
};

// Builds the bar over the bottom of the window but does not show it; label and progress are shown
// already, so show_status only has to show the box.
Downloads::Downloads(GtkWindow* window, WebKitWebView* view, GtkOverlay* overlay)
    : window_(window),
      view_(view),
      context_(webkit_web_view_get_context(view)),
      network_([this] { on_network_process_ended(); }) {
  bar_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 16);
  gtk_style_context_add_class(gtk_widget_get_style_context(bar_), "download-bar");
  ObjectPtr<GtkCssProvider> css(gtk_css_provider_new());
  gtk_css_provider_load_from_data(css.get(), kBarCss, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(bar_), GTK_STYLE_PROVIDER(css.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  label_ = gtk_label_new("");
  gtk_label_set_ellipsize(GTK_LABEL(label_), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_xalign(GTK_LABEL(label_), 0);
  progress_ = gtk_progress_bar_new();
  gtk_widget_set_size_request(progress_, 240, -1);
  gtk_widget_set_valign(progress_, GTK_ALIGN_CENTER);
  // A provider added to a style context affects that widget alone, not its children, so the
  // progress bar needs it as well.
  gtk_style_context_add_provider(gtk_widget_get_style_context(progress_),
                                 GTK_STYLE_PROVIDER(css.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_box_pack_start(GTK_BOX(bar_), label_, TRUE, TRUE, 0);
  gtk_box_pack_end(GTK_BOX(bar_), progress_, FALSE, FALSE, 0);
  gtk_widget_show(label_);
  gtk_widget_show(progress_);
  gtk_widget_set_halign(bar_, GTK_ALIGN_FILL);
  gtk_widget_set_valign(bar_, GTK_ALIGN_END);
  gtk_overlay_add_overlay(overlay, bar_);

  // The signal belongs to the context, which several views may share; on_download_started sorts
  // out those of other views.
  g_signal_connect(context_, "download-started",
                   as_callback(+[](WebKitWebContext*, WebKitDownload* download, gpointer self) {
                     static_cast<Downloads*>(self)->on_download_started(download);
                   }),
                   this);
}

Downloads::~Downloads() {
  // The context may outlive this object and would otherwise call into freed memory at the next
  // download.
  g_signal_handlers_disconnect_by_data(context_, this);
  if (hide_timer_ != 0) g_source_remove(hide_timer_);
  // Ended a moment ago, before the main loop could say: its downloads are not the engine's to
  // cancel any more.
  const bool lost = network_.ended_already();
  for (auto& t : transfers_) {
    if (t->done) continue;
    // Disconnected before the cancel, since cancelling makes the engine emit "failed" and
    // "finished" with a pointer to this transfer.
    g_signal_handlers_disconnect_by_data(t->download.get(), t.get());
    if (t->dialog != nullptr) gtk_widget_destroy(t->dialog);
    if (!lost) webkit_download_cancel(t->download.get());
    if (t->book) remove_partial(t->book->partial_path());
  }
}

// True when the response is marked as an attachment or the view cannot display its type. It only
// looks and leaves the decision open; decide() settles it.
bool Downloads::would_save(WebKitResponsePolicyDecision* decision) {
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* headers =
      response != nullptr ? webkit_uri_response_get_http_headers(response) : nullptr;
  const char* disposition =
      headers != nullptr ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  if (disposition != nullptr && is_attachment(disposition)) return true;
  return !webkit_response_policy_decision_is_mime_type_supported(decision);
}

void Downloads::main_frame_load_started() {
  gate_.main_frame_load_started(UserActivation::Clock::now());
}

// Settles the decision in both branches, as a download or as ignored, so the caller must not
// settle it again.
void Downloads::decide(WebKitResponsePolicyDecision* decision, bool main_frame, bool page_allowed) {
  const char* uri =
      webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(decision));
  if (gate_.response_may_download(uri != nullptr ? uri : "", main_frame, page_allowed,
                                  UserActivation::Clock::now())) {
    webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
  } else {
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  }
}

void Downloads::on_download_started(WebKitDownload* download) {
  WebKitWebView* owner = webkit_download_get_web_view(download);
  if (owner != nullptr && owner != view_) return;  // another window's
  // Ended transfers are dropped here, outside their own signal handlers and any loop over the
  // vector.
  transfers_.erase(
      std::remove_if(transfers_.begin(), transfers_.end(), [](const auto& t) { return t->done; }),
      transfers_.end());
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  const char* page = webkit_web_view_get_uri(view_);
  // A download without a web view gets past the check above but reaches the gate with an empty
  // address.
  const bool permitted =
      gate_.download_may_start(owner != nullptr && uri != nullptr ? uri : "",
                               page != nullptr ? page : "", UserActivation::Clock::now());
  if (!permitted) {
    // Refused before it has a destination, so nothing is written.
    webkit_download_cancel(download);
    return;
  }
  auto transfer = std::make_unique<Transfer>();
  // The reference stays good after the move below, which hands over the pointer and leaves the
  // object where it is.
  Transfer& t = *transfer;
  t.owner = this;
  t.download = ObjectPtr<WebKitDownload>(WEBKIT_DOWNLOAD(g_object_ref(download)));
  transfers_.push_back(std::move(transfer));
  // The process that carries this transfer; it may be a new one since the last.
  network_.watch();
  webkit_download_set_allow_overwrite(download, FALSE);
  g_signal_connect(download, "decide-destination",
                   as_callback(+[](WebKitDownload*, char* suggested, gpointer data) -> gboolean {
                     auto* tr = static_cast<Transfer*>(data);
                     tr->owner->ask_destination(*tr, suggested);
                     return TRUE;  // decided later, when the user has answered
                   }),
                   &t);
  g_signal_connect(download, "notify::estimated-progress",
                   as_callback(+[](WebKitDownload*, GParamSpec*, gpointer data) {
                     auto* tr = static_cast<Transfer*>(data);
                     tr->owner->on_progress(*tr);
                   }),
                   &t);
  g_signal_connect(download, "failed",
                   as_callback(+[](WebKitDownload*, GError* error, gpointer data) {
                     auto* tr = static_cast<Transfer*>(data);
                     tr->owner->on_failed(*tr, error);
                   }),
                   &t);
  g_signal_connect(download, "finished", as_callback(+[](WebKitDownload*, gpointer data) {
                     auto* tr = static_cast<Transfer*>(data);
                     tr->owner->on_finished(*tr);
                   }),
                   &t);
}

// Creates the book, so from here on progress and failures have something to report to. The dialog
// does not block: the download waits while the main loop runs, and on_destination_chosen goes on
// from the answer.
void Downloads::ask_destination(Transfer& t, const char* suggested) {
  t.book.emplace(suggested != nullptr ? suggested : "");
  t.dialog =
      gtk_file_chooser_dialog_new("Save File", window_, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(t.dialog);
  gtk_dialog_set_default_response(GTK_DIALOG(t.dialog), GTK_RESPONSE_ACCEPT);
  // Replacing a file is the user's choice in the dialog, and the only way one is replaced.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // Only local files, so that the choice can be read back as a file name.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // Falls back to the home directory when no download folder is set or the one set does not exist.
  if (folder == nullptr || !g_file_test(folder, G_FILE_TEST_IS_DIR)) folder = g_get_home_dir();
  gtk_file_chooser_set_current_folder(chooser, folder);
  gtk_file_chooser_set_current_name(chooser, t.book->name().c_str());
  g_signal_connect(t.dialog, "response", as_callback(+[](GtkDialog*, int response, gpointer data) {
                     auto* tr = static_cast<Transfer*>(data);
                     tr->owner->on_destination_chosen(*tr, response);
                   }),
                   &t);
  gtk_widget_show(t.dialog);
}

void Downloads::on_destination_chosen(Transfer& t, int response) {
  // Read before the dialog is destroyed, which takes the choice with it. Null stands for any
  // response other than Save, closing the dialog included.
  CharsPtr chosen(response == GTK_RESPONSE_ACCEPT
                      ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(t.dialog))
                      : nullptr);
  g_signal_handlers_disconnect_by_data(t.dialog, &t);
  gtk_widget_destroy(t.dialog);
  t.dialog = nullptr;
  if (!chosen) {
    // The transfer is not ended here: the engine answers the cancel with "failed" and "finished",
    // and on_finished does the rest.
    webkit_download_cancel(t.download.get());
    return;
  }
  // The dialog accepts a name that exists only once the user confirmed replacing it. WebKit keeps
  // a ".wkdownload" file beside the one it writes.
  t.book->destination_chosen(chosen.get(), exists(chosen.get()), random_token,
                             [](const std::filesystem::path& p) {
                               return exists(p.string()) || exists(p.string() + ".wkdownload");
                             });
  CharsPtr uri(g_filename_to_uri(t.book->partial_path().c_str(), nullptr, nullptr));
  if (!uri) {
    webkit_download_cancel(t.download.get());
    return;
  }
  webkit_download_set_allow_overwrite(t.download.get(), FALSE);
  // WebKit gets the partial path, not the chosen one; the final name appears only when on_finished
  // moves the file.
  webkit_download_set_destination(t.download.get(), uri.get());
  show(t.book->started());
}

void Downloads::on_progress(Transfer& t) {
  // Progress can be notified before a destination was asked for; without a book there is nothing
  // to show yet.
  if (t.book) show(t.book->progress(webkit_download_get_estimated_progress(t.download.get())));
}

// Does not end the transfer, because WebKit emits "finished" after "failed" as well. The book
// therefore hears failed() first and finished() after it.
void Downloads::on_failed(Transfer& t, GError* error) {
  const bool by_user =
      g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
  // Refused before it asked for a destination: nothing to say or remove.
  if (t.book) show(t.book->failed(by_user), t.book->partial_path());
}

void Downloads::on_finished(Transfer& t) {
  if (t.done) return;
  // The book is given move_file and calls for the move itself; the step it returns says what to
  // show and whether the partial file has to go.
  if (t.book) show(t.book->finished(move_file), t.book->partial_path());
  end(t);
}

// Called through network_ when the process carrying the downloads is gone. Each open transfer is
// ended first, which disconnects its handlers, so a late signal from the engine cannot report it a
// second time.
void Downloads::on_network_process_ended() {
  for (auto& t : transfers_) {
    if (t->done) continue;
    // Never handed back to the engine (no cancel: it crashes on a download whose process is
    // gone); its partial files are ours to remove.
    end(*t);
    if (t->book) show(t->book->lost(), t->book->partial_path());
  }
}

// Applies one step of the book. A step without a status leaves the bar as it is, and an empty path
// makes the removal do nothing.
void Downloads::show(const DownloadTransfer::Step& step, const std::filesystem::path& partial) {
  if (step.remove_partial) remove_partial(partial);
  if (step.status) show_status(*step.status, step.fraction, step.busy);
}

// Marks the transfer and cuts its ties to the engine and the dialog, but does not free it, so
// callers may go on using `t` and its book.
void Downloads::end(Transfer& t) {
  t.done = true;
  g_signal_handlers_disconnect_by_data(t.download.get(), &t);
  if (t.dialog != nullptr) {
    gtk_widget_destroy(t.dialog);
    t.dialog = nullptr;
  }
}

// With several transfers at once the bar shows whichever reported last.
void Downloads::show_status(const std::string& text, double fraction, bool busy) {
  gtk_label_set_text(GTK_LABEL(label_), text.c_str());
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(progress_), std::clamp(fraction, 0.0, 1.0));
  // A result short of completion hides the progress bar: a step that is not busy at 0.4 leaves
  // only the text, while one at 1 keeps the full bar beside it.
  gtk_widget_set_visible(progress_, busy || fraction >= 1);
  gtk_widget_show(bar_);
  // A timer left from an earlier result would hide this status too early: with a result shown five
  // seconds ago, the bar would vanish after about one more.
  if (hide_timer_ != 0) {
    g_source_remove(hide_timer_);
    hide_timer_ = 0;
  }
  if (!busy) hide_status_later();
}

// Expects no timer to be running, which show_status ensures; a second one would overwrite the id
// of the first and leave it beyond cancelling.
void Downloads::hide_status_later() {
  hide_timer_ = g_timeout_add_seconds(
      kResultSeconds,
      +[](gpointer data) -> gboolean {
        auto* self = static_cast<Downloads*>(data);
        // The source ends with this call, so its id is cleared; otherwise show_status or the
        // destructor would remove a source that no longer exists.
        self->hide_timer_ = 0;
        gtk_widget_hide(self->bar_);
        return G_SOURCE_REMOVE;
      },
      this);
}

}  // namespace shell::gtk
