// One window's page faults: its content process ending unasked (reloaded while that is rare,
// else the stopped-page panel over the page, whose button loads the page that stopped), and a
// navigation the program asked for that the process never takes (stuck in a script: loaded again
// in a fresh process). Decisions and state only (crash_recovery.h, navigation_watch.h); the
// backend reads the engine, shows the panel and runs the timers.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "crash_recovery.h"
#include "navigation_watch.h"
#include "page_restore.h"
#include "shell/url.h"

namespace shell {

class PageFaults {
 public:
  using Clock = std::chrono::steady_clock;

  // The content process ended unasked at `now`, showing `shown_uri` ("" when the engine names
  // none: the last document shown then). Reload, or show the panel.
  AfterCrash content_process_ended(Clock::time_point now, std::string_view shown_uri);
  bool panel_shown() const noexcept { return panel_shown_; }
  // A refused document committed at `now` over `shown_uri` (the last allowed page): true when it
  // may be put back; a page that keeps sending itself away gets the panel instead.
  bool refused_commit_restorable(Clock::time_point now, std::string_view shown_uri);
  // The page runs again (a new document, a new engine): true when the panel is to go.
  bool page_runs_again() noexcept;
  // The panel's button: the page that stopped, loaded as the program's own navigation; nullopt
  // when it names none (reload what the view holds).
  std::optional<Url> page_to_reload() const { return parse_url(stopped_uri_); }

  // The main frame showed the document at `uri`: the one to show again after the engine itself
  // was restarted, or when the engine names no page at a fault.
  void document_shown(std::string_view uri);
  const std::string& last_document() const noexcept { return last_document_; }

  // The program asked the view to load `href` at `now`; watched until the process responds.
  void navigation_asked(std::string href, Clock::time_point now) {
    watch_.asked(std::move(href), now);
  }
  // The content process started a main-frame load (or is gone): nothing to watch.
  void process_responded() noexcept { watch_.responded(); }
  // The URL to load in a fresh process once the watched navigation is overdue (navigation_watch.h).
  std::optional<std::string> take_overdue(Clock::time_point now, bool engine_says_responsive) {
    return watch_.take_overdue(now, engine_says_responsive);
  }
  bool watching() const noexcept { return watch_.watching(); }

 private:
  CrashRecovery crashes_;
  NavigationWatch watch_;
  RestoreBudget restores_;
  bool panel_shown_ = false;
  std::string stopped_uri_;  // the page shown when the panel came up
  std::string last_document_;
};

}  // namespace shell
