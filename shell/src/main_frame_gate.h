// Puts every URL that the main frame is about to show before the navigation hook, exactly once.
//
// The engine reports a main-frame load at several points that only the main frame has (its load
// starting with its main resource, a server redirect, the response of the main resource, a
// failure for URLs that give no response). Each point calls check() with the URL the frame is
// about to show; the hook runs for a URL the first time it appears in the load and the verdict
// holds for the rest of it. A refusal ends the load: every later point of the same load is
// refused without asking again, so one refused navigation makes one hook call. The shell's
// built-in content is shown only as the program's own load: any other navigation to it is
// refused without asking (a page could dress its own target up as the start page's retry).
// Pure: the backend feeds it, it knows nothing of the engine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/window.h"

namespace shell {

// The shell's built-in content: app://... on Linux, http://app.localhost/... on Windows.
bool is_builtin_content(const Url& url);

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
  void load_ended() noexcept {
    in_load_ = false;
    own_in_load_ = false;
  }
  bool in_load() const noexcept { return in_load_; }
  // The program's own load has been allowed and has not yet committed or failed.
  bool own_load_pending() const noexcept { return own_.has_value() || own_in_load_; }
  // The URL the current (or last) load was allowed to show, after its redirects.
  const std::optional<std::string>& decided() const noexcept { return decided_; }
  // Whether `uri` is the program's own load, pending or under way.
  bool is_own_load(std::string_view uri) const;

 private:
  NavigationHook hook_;
  std::optional<std::string> decided_;  // the last URL the hook allowed in this load
  std::optional<std::string> own_;      // an allowed own load that has not started yet
  std::string refused_href_;
  bool refused_ = false;
  bool in_load_ = false;
  bool own_in_load_ = false;
};

}  // namespace shell
