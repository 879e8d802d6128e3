// Puts every URL that the main frame is about to show before the navigation hook, exactly once.
//
// The engine reports a main-frame load at several points that only the main frame has (its load
// starting with its main resource, a server redirect, the response of the main resource, a
// failure for URLs that give no response). Each point calls check() with the URL the frame is
// about to show; the hook runs for a URL the first time it appears in the load and the verdict
// holds for the rest of it. A refusal ends the load: every later point of the same load is
// refused without asking again, so one refused navigation makes one hook call.
// Pure: the backend feeds it, it knows nothing of the engine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/window.h"

namespace shell {

class MainFrameGate {
 public:
  explicit MainFrameGate(NavigationHook hook);

  // The shell itself is about to load `url` in the main frame: the hook decides now, before any
  // request is made. When allowed, the load that follows does not ask again for the same URL,
  // and the load under way (refused or not) is over.
  bool begin_own_load(const Url& url);
  // A main-frame load has started.
  void load_started();
  // The main-frame load is about to show `uri`: whether it may go on.
  bool check(std::string_view uri);
  // The current (or last) main-frame load was refused.
  bool refused() const noexcept { return refused_; }
  // Whether `uri` is the URL at which the current main-frame load was refused (the engine may
  // still ask whether to follow a redirect to it).
  bool is_refused_target(std::string_view uri) const;
  // The load committed, failed or finished.
  void load_ended() noexcept { in_load_ = false; }
  bool in_load() const noexcept { return in_load_; }

 private:
  NavigationHook hook_;
  std::optional<std::string> decided_;  // the last URL the hook allowed in this load
  std::optional<std::string> own_;      // an allowed own load that has not started yet
  std::string refused_href_;
  bool refused_ = false;
  bool in_load_ = false;
};

}  // namespace shell
