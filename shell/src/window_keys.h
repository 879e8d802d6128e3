// The window's own keys, for every backend: which key does what (key_actions.h), the zoom they
// set (zoom_setting.h), carried out through the few engine calls the backend supplies.
#pragma once

#include "key_actions.h"
#include "zoom_setting.h"

namespace shell {

// What a window's keys ask of its engine and toolkit.
class KeyTarget {
 public:
  virtual void reload(bool bypass_cache) = 0;
  virtual double zoom_level() const = 0;
  virtual void set_zoom_level(double level) = 0;
  virtual void toggle_fullscreen() = 0;
  // As the close button: the page's beforeunload may ask first.
  virtual void close_as_user() = 0;
  // Back or forward in the history, when there is somewhere to go.
  virtual void go_back() = 0;
  virtual void go_forward() = 0;
  virtual void print() = 0;

 protected:
  ~KeyTarget() = default;
};

// Does what `press` means to the window; true when it was the window's key (taken before the
// page sees it), false when the key goes to the page.
bool handle_window_key(const KeyPress& press, KeyTarget& target, ZoomSetting& zoom);

}  // namespace shell
