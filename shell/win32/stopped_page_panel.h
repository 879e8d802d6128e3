// The panel shown over the web view when its page can no longer run (its render process keeps
// ending): a native child window that covers the client area (the web view is hidden beneath
// it, so no stale frame stays on screen looking live), with a button that loads the page again.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace shell::win32 {

class StoppedPagePanel {
 public:
  // A hidden child of `parent`. `reload` runs when the user asks for it (it hides the panel).
  StoppedPagePanel(HWND parent, const std::string& product, std::function<void()> reload);
  ~StoppedPagePanel();
  StoppedPagePanel(const StoppedPagePanel&) = delete;
  StoppedPagePanel& operator=(const StoppedPagePanel&) = delete;

  // Over the parent's whole client area, the button focused.
  void show();
  void hide();
  bool shown() const;
  // Follows the parent's client area.
  void fit();
  // The panel's messages (window_proc.h).
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);

 private:
  void paint();
  void make_fonts();

  HWND parent_;
  HWND panel_ = nullptr;
  HWND button_ = nullptr;
  HFONT headline_font_ = nullptr;
  HFONT text_font_ = nullptr;
  HBRUSH background_ = nullptr;
  std::wstring headline_;
  std::wstring detail_;
  std::function<void()> reload_;
};

}  // namespace shell::win32
