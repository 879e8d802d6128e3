/*
 * Ties each download to a numbered user input that can be spent once, with 0 standing for no
 * input. The start of a main-frame load stores the input behind it, and later asks look for an
 * input other than the one last spent. Letting a response through spends its input and remembers
 * its URI, so the download that follows passes without a second input.
 */
#include "download_gate.h"

#include "download_rules.h"

namespace shell {

std::uint64_t DownloadGate::unspent_input(UserActivation::Clock::time_point now) const {
  const std::uint64_t input = activation_.fresh_input(now, kInputWindow);
  // Once input 7 is spent, asking again while 7 is still the latest gives 0; a new input 8 is
  // accepted.
  return input != spent_input_ ? input : 0;
}

void DownloadGate::main_frame_load_started(UserActivation::Clock::time_point now) {
  load_input_ = activation_.fresh_input(now, kInputWindow);
}

bool DownloadGate::response_may_download(std::string_view uri, bool main_frame, bool page_allowed,
                                         UserActivation::Clock::time_point now) {
  std::uint64_t input = unspent_input(now);
  // A server slow to answer the user's click: the click still stands behind its load.
  if (input == 0 && main_frame && load_input_ != spent_input_) input = load_input_;
  if (!shell::download_may_start({main_frame, page_allowed, input != 0})) return false;
  spent_input_ = input;
  permitted_uri_ = std::string(uri);
  return true;
}

bool DownloadGate::download_may_start(std::string_view uri, std::string_view page_uri,
                                      UserActivation::Clock::time_point now) {
  const bool permitted = !permitted_uri_.empty() && permitted_uri_ == uri;
  // Cleared on every ask, matching or not, so one permit covers one download at most.
  permitted_uri_.clear();
  if (permitted) return true;
  const std::uint64_t input = unspent_input(now);
  if (!shell::download_may_start({same_origin_as_page(uri, page_uri), true, input != 0})) {
    return false;
  }
  spent_input_ = input;
  return true;
}

}  // namespace shell
