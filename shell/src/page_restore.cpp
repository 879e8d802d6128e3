#include "page_restore.h"

namespace shell {

PageRestore restore_after_refused_commit(std::string_view last_allowed, std::string_view back) {
  if (last_allowed.empty()) return PageRestore::nothing;
  // The entry before is the page itself only when the refused one was pushed after it
  // (location.replace and redirects replace it instead).
  if (back == last_allowed) return PageRestore::go_back;
  return PageRestore::load_again;
}

bool committed_a_refused_redirect(bool failed_after_commit, bool policy_error,
                                  std::string_view failed_uri, std::string_view committed_uri) {
  return failed_after_commit && policy_error && !failed_uri.empty() && failed_uri != committed_uri;
}

bool RestoreBudget::allow(Clock::time_point now) {
  while (!recent_.empty() && (now < recent_.front() || now - recent_.front() >= kRestoreWindow)) {
    recent_.pop_front();
  }
  if (recent_.size() >= static_cast<std::size_t>(kMaxRestores)) return false;
  recent_.push_back(now);
  return true;
}

}  // namespace shell
