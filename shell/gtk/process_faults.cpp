// When the page's content process fails: it ended unasked (crash, memory limit) — reload while
// that is rare, else the stopped-page panel — or it does not take a navigation that the program
// asked for (a script stuck in a loop) — end it and load the URL in a fresh one.
#include "gtk_window.h"
#include "posix/gobject_ptr.h"

namespace shell::gtk {

void GtkWebWindow::build_fault_handling() {
  stopped_panel_ = std::make_unique<StoppedPagePanel>(GTK_OVERLAY(overlay_), core_.title, [this] {
    // A fresh load of the page that stopped, as the program's own navigation (watched too).
    if (auto url = core_.faults.page_to_reload()) (void)navigate(*url);
  });
  g_signal_connect(
      view_, "web-process-terminated",
      as_callback(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
        static_cast<GtkWebWindow*>(self)->on_web_process_terminated(reason);
      }),
      this);
}

void GtkWebWindow::end_fault_handling() {
  if (watch_timer_ != 0) g_source_remove(watch_timer_);
  watch_timer_ = 0;
  disarm_response_limit();
  stopped_panel_.reset();
}

void GtkWebWindow::on_web_process_terminated(WebKitWebProcessTerminationReason reason) {
  // Ended by us (the watchdog below), which loads the page again itself.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  const char* uri = webkit_web_view_get_uri(view_);
  if (core_.faults.content_process_ended(PageFaults::Clock::now(), uri != nullptr ? uri : "") ==
      AfterCrash::reload) {
    reload_page(false);
  } else {
    // The last frame stays in the view; the panel hides it so nothing stale looks live.
    stopped_panel_->show();
  }
}

void GtkWebWindow::watch_navigation(const std::string& href) {
  core_.faults.navigation_asked(href, PageFaults::Clock::now());
  arm_navigation_watch();
}

void GtkWebWindow::arm_navigation_watch() {
  if (watch_timer_ != 0) g_source_remove(watch_timer_);
  const auto patience_ms = static_cast<guint>(
      std::chrono::duration_cast<std::chrono::milliseconds>(NavigationWatch::kPatience).count());
  watch_timer_ = g_timeout_add(
      patience_ms + 50,
      +[](gpointer self) -> gboolean {
        auto* window = static_cast<GtkWebWindow*>(self);
        window->watch_timer_ = 0;
        window->on_navigation_overdue();
        return G_SOURCE_REMOVE;
      },
      this);
}

void GtkWebWindow::on_navigation_overdue() {
  const bool responsive = webkit_web_view_get_is_web_process_responsive(view_) != FALSE;
  auto href = core_.faults.take_overdue(PageFaults::Clock::now(), responsive);
  if (!href) {
    if (core_.faults.watching()) arm_navigation_watch();
    return;
  }
  // The process did not even start the load: it is not running the page's event loop. A fresh
  // process takes the same URL (the navigation hook already allowed it).
  webkit_web_view_terminate_web_process(view_);
  webkit_web_view_load_uri(view_, href->c_str());
}

}  // namespace shell::gtk
