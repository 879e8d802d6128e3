#include "pointer_leave.h"

#include "../src/pointer_crossing.h"
#include "posix/gobject_ptr.h"

namespace shell::gtk {

namespace {

LeaveKind kind_of(const GdkEventCrossing& event) {
  if (event.detail == GDK_NOTIFY_INFERIOR) return LeaveKind::to_child;
  return event.mode == GDK_CROSSING_NORMAL ? LeaveKind::normal : LeaveKind::grab;
}

}  // namespace

void report_pointer_leaving(GtkWidget* view) {
  // Runs before the view's own handler, which passes this very event to the engine.
  g_signal_connect(
      view, "leave-notify-event",
      as_callback(+[](GtkWidget* widget, GdkEventCrossing* event, gpointer) -> gboolean {
        const LogicalSize size{double(gtk_widget_get_allocated_width(widget)),
                               double(gtk_widget_get_allocated_height(widget))};
        if (auto outside = leave_position_for_page(kind_of(*event), {event->x, event->y}, size)) {
          event->x = outside->x;
          event->y = outside->y;
        }
        return FALSE;
      }),
      nullptr);
}

}  // namespace shell::gtk
