/*
 * Keeps the times of a page's recent dialogs, oldest first, and judges each new one by how many
 * remain.
 */
#include "dialog_throttle.h"

namespace shell {

DialogThrottle::Verdict DialogThrottle::next(Clock::time_point now) {
  if (stopped_) return Verdict::suppress;
  while (!shown_.empty() && (now < shown_.front() || now - shown_.front() >= kWindow)) {
    shown_.pop_front();
  }
  // The new dialog counts itself: with others at 0 and 4 s, one at 9 s makes three and offers the
  // stop.
  shown_.push_back(now);
  return shown_.size() >= kOfferFrom ? Verdict::show_offering_stop : Verdict::show;
}

}  // namespace shell
