// The window's minimum size, kept within the work area of the monitor it is on (the frame
// included), so a large minimum on a small or high-scale screen cannot push it past the screen.
#include <cmath>

#include "../src/minimum_size.h"
#include "gtk_window.h"

namespace shell::gtk {

void GtkWebWindow::apply_minimum_size() {
  if (!core_.min_size || window_ == nullptr || view_ == nullptr) return;
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkWindow* gdk = gtk_widget_get_window(window_);
  GdkMonitor* monitor = gdk != nullptr ? gdk_display_get_monitor_at_window(display, gdk)
                                       : gdk_display_get_primary_monitor(display);
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  if (monitor == nullptr) return;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  LogicalSize frame{};
  if (gdk != nullptr && gtk_widget_get_mapped(window_)) {
    GdkRectangle outer{};
    gdk_window_get_frame_extents(gdk, &outer);
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
    frame = {double(outer.width - width), double(outer.height - height)};
    // Scaled, the frame's logical size is rounded down: one more pixel covers the rest.
    if (gdk_window_get_scale_factor(gdk) > 1) frame = {frame.width + 1, frame.height + 1};
  }
  const LogicalSize minimum = clamp_minimum_to_work_area(
      *core_.min_size,
      Rect{double(area.x), double(area.y), double(area.width), double(area.height)}, frame);
  if (applied_min_size_ && applied_min_size_->width == minimum.width &&
      applied_min_size_->height == minimum.height) {
    return;
  }
  applied_min_size_ = minimum;
  // The minimum is the web view's: GTK adds whatever decorations the window draws itself
  // (under Wayland a header bar and shadows), where window geometry hints would take them out
  // of it and let the inner size shrink below the minimum.
  gtk_widget_set_size_request(GTK_WIDGET(view_), static_cast<int>(std::lround(minimum.width)),
                              static_cast<int>(std::lround(minimum.height)));
}

}  // namespace shell::gtk
