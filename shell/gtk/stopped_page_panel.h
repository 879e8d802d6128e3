// The panel shown over the web view when its page can no longer run (its content process keeps
// ending): opaque, so no stale frame of the page stays on screen looking live, with a button
// that loads the page again.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace shell::gtk {

class StoppedPagePanel {
 public:
  // Added to `overlay`, over the web view, hidden. `reload` runs when the user asks for it.
  StoppedPagePanel(GtkOverlay* overlay, const std::string& product, std::function<void()> reload);
  StoppedPagePanel(const StoppedPagePanel&) = delete;
  StoppedPagePanel& operator=(const StoppedPagePanel&) = delete;

  void show();
  void hide();
  bool shown() const;

 private:
  GtkWidget* panel_;
  GtkWidget* button_;
  std::function<void()> reload_;
};

}  // namespace shell::gtk
