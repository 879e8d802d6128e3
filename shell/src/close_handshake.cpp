#include "close_handshake.h"

namespace shell {

CloseHandshake::Step CloseHandshake::close_requested(bool page_shown) noexcept {
  if (state_ == State::closing || !page_shown) return Step::close;
  state_ = State::asking;
  ++attempt_;
  return Step::ask_page;
}

bool CloseHandshake::page_lets_close() noexcept {
  if (state_ != State::asking && state_ != State::question) return false;
  state_ = State::closing;
  return true;
}

void CloseHandshake::page_asks_user() noexcept {
  if (state_ == State::asking) state_ = State::question;
}

void CloseHandshake::user_answered(bool leave) noexcept {
  if (!leave && state_ == State::question) state_ = State::idle;
}

bool CloseHandshake::answer_overdue(unsigned attempt) noexcept {
  if (state_ != State::asking || attempt != attempt_) return false;
  state_ = State::closing;
  return true;
}

}  // namespace shell
