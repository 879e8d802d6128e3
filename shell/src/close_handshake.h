// The close of a window whose page may want a word first, as a browser's close button: the
// user's close asks the page (its beforeunload), which lets the window close or puts its "leave
// this page?" question; a page that does not answer at all (its process hung) is closed anyway
// after a while, unless it put that question (then the user decides). The program's own close
// asks nothing. Pure: the backend asks the engine, shows the question and runs the timer.
#pragma once

namespace shell {

class CloseHandshake {
 public:
  enum class Step {
    close,     // let the window close now
    ask_page,  // keep it; ask the page, and wait for its answer until answer_overdue(attempt())
  };

  // The program closes the window (Window::close): nothing is asked.
  void program_closes() noexcept { state_ = State::closing; }
  // The toolkit is about to close the window (the close button, a key, the program's close).
  // `page_shown`: the window was opened, so a page is there to ask.
  Step close_requested(bool page_shown) noexcept;
  // The close being waited for, to tell a late timer of an earlier one.
  unsigned attempt() const noexcept { return attempt_; }

  // The page let the window close (it had no beforeunload, or the user chose to leave). The
  // engine says the same for the page's own window.close(), which closes nothing: true when the
  // window is to close now.
  bool page_lets_close() noexcept;
  // The page put its "leave this page?" question (for this close, or for a navigation).
  void page_asks_user() noexcept;
  // The user answered that question: staying ends the close, and a later window.close() of the
  // page closes nothing.
  void user_answered(bool leave) noexcept;
  // The wait for `attempt` ran out: true when the window is to close without asking any more
  // (the page never answered, and no question of it is before the user).
  bool answer_overdue(unsigned attempt) noexcept;

 private:
  enum class State {
    idle,      // no close under way
    asking,    // the page was asked, no answer yet
    question,  // the page's question is before the user
    closing,   // the window closes without asking
  };
  State state_ = State::idle;
  unsigned attempt_ = 0;
};

}  // namespace shell
