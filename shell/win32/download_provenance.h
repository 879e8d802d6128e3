// Where a download came from. WebView2's DownloadStarting names neither the frame that started it
// nor a user gesture, so both are worked out from the navigation that led to it: the main
// frame's NavigationStarting and the iframes' FrameNavigationStarting name the URL, and whether
// the user's own click or key started it (IsUserInitiated). A download whose URL no recent
// navigation asked for (a link with the download attribute, a blob: export, a context-menu save)
// had no navigation. Pure; the window feeds it, the downloads read it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "load_failure.h"

namespace shell::win32 {

enum class DownloadSource { main_frame_navigation, frame_navigation, no_navigation };

struct DownloadOrigin {
  DownloadSource source = DownloadSource::no_navigation;
  bool allowed = false;  // a main-frame navigation that the navigation hook let through
  // The user's input that started the navigation (UserActivation's number), 0 when none did.
  std::uint64_t input = 0;
};

class DownloadProvenance {
 public:
  using Clock = std::chrono::steady_clock;
  // A navigation this old can no longer be what led to a download.
  static constexpr Clock::duration kWindow = std::chrono::seconds(10);
  // The main frame's current navigation stands longer: as long as a load may wait for its
  // answer, so a server slow to send the file the user clicked for still gives the download.
  static constexpr Clock::duration kCurrentWindow = kNoResponseLimit;

  // A main-frame NavigationStarting (also each redirect: the same `id`, its URL the new one).
  void main_frame_navigation(std::uint64_t id, std::string uri, bool allowed, std::uint64_t input,
                             Clock::time_point when);
  // An iframe's FrameNavigationStarting.
  void frame_navigation(std::string uri, Clock::time_point when);

  // The latest recent navigation to `uri`; a redirect carries the input of its navigation's start.
  DownloadOrigin origin_of(std::string_view uri, Clock::time_point now) const;

 private:
  struct Entry {
    DownloadSource source;
    std::uint64_t id;
    std::string uri;
    bool allowed;
    std::uint64_t input;
    Clock::time_point when;
  };
  void add(Entry entry);
  std::deque<Entry> entries_;  // oldest first, at most a few dozen
  std::uint64_t current_main_id_ = 0;  // the main frame's latest navigation
};

}  // namespace shell::win32
