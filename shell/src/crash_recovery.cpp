/*
 * Answers a crash by comparing its time with that of the last automatic reload.
 */
#include "crash_recovery.h"

namespace shell {

AfterCrash CrashRecovery::on_crash(Clock::time_point now) {
  if (last_reload_ && now - *last_reload_ < kReloadInterval) return AfterCrash::show_panel;
  // Only a reload moves this time; a crash answered with the panel does not extend the wait.
  last_reload_ = now;
  return AfterCrash::reload;
}

}  // namespace shell
