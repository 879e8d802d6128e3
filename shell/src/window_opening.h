// A window between its making and its first showing, for every backend: services see the new
// window before open() shows it, and may hide it or ask for its focus meanwhile; what they asked
// is what open() does. Pure.
#pragma once

#include "shell/window.h"

namespace shell {

class WindowOpening {
 public:
  explicit WindowOpening(const WindowOptions& options)
      : want_visible_(options.visible), focus_on_open_(options.focused) {}

  bool opened() const noexcept { return opened_; }

  struct Start {
    bool show;   // show the window
    bool focus;  // and bring it to the front with the focus
  };
  // open(): from now on the toolkit's own account counts.
  Start open() noexcept {
    opened_ = true;
    return {want_visible_, want_visible_ && focus_on_open_};
  }
  // The program shows or hides the window: true when the toolkit is to do it now, false when
  // open() will (or will not) show it.
  bool show() noexcept {
    want_visible_ = true;
    return opened_;
  }
  bool hide() noexcept {
    want_visible_ = false;
    return opened_;
  }
  // The program asks for the focus: true when the window is to take it now; a window not shown
  // yet takes it when it is first shown.
  bool focus(bool shown_now) noexcept {
    if (opened_ && shown_now) return true;
    focus_on_open_ = true;
    return false;
  }
  // Whether the window counts as visible, `shown_now` being what the toolkit says.
  bool visible(bool shown_now) const noexcept { return opened_ ? shown_now : want_visible_; }

 private:
  bool opened_ = false;
  bool want_visible_;
  bool focus_on_open_;
};

}  // namespace shell
