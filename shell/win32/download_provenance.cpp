/*
 * Keeps a short log of navigations and matches a download's URL against it, newest first.
 * Redirects are logged as further entries under one id, so each URL along the way can match.
 */
#include "download_provenance.h"

#include <utility>

namespace shell::win32 {
namespace {

constexpr std::size_t kKept = 32;

}  // namespace

void DownloadProvenance::main_frame_navigation(std::uint64_t id, std::string uri, bool allowed,
                                               std::uint64_t input, Clock::time_point when) {
  // A redirect is the same navigation: the gesture that started it still stands behind it.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    // If id 7 began with input 3 and its redirect reports 0, the redirect is stored with 3.
    if (it->source == DownloadSource::main_frame_navigation && it->id == id) {
      if (input == 0) input = it->input;
      break;
    }
  }
  current_main_id_ = id;
  add(Entry{DownloadSource::main_frame_navigation, id, std::move(uri), allowed, input, when});
}

void DownloadProvenance::frame_navigation(std::string uri, Clock::time_point when) {
  add(Entry{DownloadSource::frame_navigation, 0, std::move(uri), false, 0, when});
}

void DownloadProvenance::add(Entry entry) {
  entries_.push_back(std::move(entry));
  while (entries_.size() > kKept) entries_.pop_front();
}

DownloadOrigin DownloadProvenance::origin_of(std::string_view uri, Clock::time_point now) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    const bool current =
        it->source == DownloadSource::main_frame_navigation && it->id == current_main_id_;
    // Entries stamped after now are skipped too. Redirects share the current id, so they all get
    // the longer limit.
    if (now < it->when || now - it->when > (current ? kCurrentWindow : kWindow)) continue;
    if (it->uri != uri) continue;
    // An iframe's entry hides an older main-frame one for the same URL, and carries neither
    // permission nor input.
    if (it->source == DownloadSource::frame_navigation) return {it->source, false, 0};
    return {it->source, it->allowed, it->input};
  }
  return {};
}

}  // namespace shell::win32
