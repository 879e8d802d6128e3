/*
 * Chooses between recovering a page and raising the stopped-page panel. Both fault paths store the
 * page to reload in stopped_uri_ when they raise it, using last_document_ if no URI is given.
 */
#include "page_faults.h"

namespace shell {

AfterCrash PageFaults::content_process_ended(Clock::time_point now, std::string_view shown_uri) {
  watch_.responded();  // nothing left to watch: the process is gone
  const AfterCrash after = crashes_.on_crash(now);
  if (after == AfterCrash::show_panel) {
    stopped_uri_ = shown_uri.empty() ? last_document_ : std::string(shown_uri);
    panel_shown_ = true;
  }
  return after;
}

bool PageFaults::refused_commit_restorable(Clock::time_point now, std::string_view shown_uri) {
  if (restores_.allow(now)) return true;
  stopped_uri_ = shown_uri.empty() ? last_document_ : std::string(shown_uri);
  panel_shown_ = true;
  return false;
}

bool PageFaults::page_runs_again() noexcept {
  const bool was_shown = panel_shown_;
  panel_shown_ = false;
  return was_shown;
}

void PageFaults::document_shown(std::string_view uri) {
  // An empty uri leaves the earlier document in place as the fallback.
  if (!uri.empty()) last_document_ = std::string(uri);
}

}  // namespace shell
