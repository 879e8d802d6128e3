/*
 * Keeps a flag on the view saying whether the pointer is over it, and edits leave events before
 * the engine reads them. Enter and leave handlers maintain the flag. Ahead of an unmap, a
 * synthetic leave is emitted on the same signal, so it passes through the same handler. The
 * handlers must be connected first: without them the flag is never set and the unmap step does
 * nothing.
 */
#include "pointer_leave.h"

#include "../src/pointer_crossing.h"
#include "posix/gobject_ptr.h"

namespace shell::gtk {

namespace {

constexpr const char* kPointerInside = "orvane-pointer-inside";

LeaveKind kind_of(const GdkEventCrossing& event) {
  if (event.detail == GDK_NOTIFY_INFERIOR) return LeaveKind::to_child;
  return event.mode == GDK_CROSSING_NORMAL ? LeaveKind::normal : LeaveKind::grab;
}

void note_inside(GtkWidget* view, bool inside) {
  // Zero becomes a null pointer, so "left" and "never entered" read the same.
  g_object_set_data(G_OBJECT(view), kPointerInside, GINT_TO_POINTER(inside ? 1 : 0));
}

}  // namespace

void report_pointer_leaving(GtkWidget* view) {
  g_signal_connect(view, "enter-notify-event",
                   as_callback(+[](GtkWidget* widget, GdkEventCrossing*, gpointer) -> gboolean {
                     note_inside(widget, true);
                     return FALSE;
                   }),
                   nullptr);
  // Runs before the view's own handler, which passes this very event to the engine.
  g_signal_connect(
      view, "leave-notify-event",
      as_callback(+[](GtkWidget* widget, GdkEventCrossing* event, gpointer) -> gboolean {
        const LeaveKind kind = kind_of(*event);
        // Over a child window the pointer is still within the view, so the flag stays.
        if (kind != LeaveKind::to_child) note_inside(widget, false);
        const LogicalSize size{double(gtk_widget_get_allocated_width(widget)),
                               double(gtk_widget_get_allocated_height(widget))};
        if (auto outside = leave_position_for_page(kind, {event->x, event->y}, size)) {
          // Edited in place; returning FALSE then lets the view's handler see the new position.
          event->x = outside->x;
          event->y = outside->y;
        }
        return FALSE;
      }),
      nullptr);
}

void pointer_left_before_unmap(GtkWidget* view) {
  GdkWindow* window = gtk_widget_get_window(view);
  if (g_object_get_data(G_OBJECT(view), kPointerInside) == nullptr || window == nullptr) return;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(view));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return;
  // The event owns its reference to the window.
  Handle<GdkEvent, gdk_event_free> owned(gdk_event_new(GDK_LEAVE_NOTIFY));
  GdkEventCrossing& crossing = owned->crossing;
  crossing.window = GDK_WINDOW(g_object_ref(window));
  crossing.send_event = TRUE;
  crossing.time = gtk_get_current_event_time();
  crossing.mode = GDK_CROSSING_NORMAL;
  // With normal mode and a detail other than inferior, kind_of gives normal, so the handler clears
  // the flag.
  crossing.detail = GDK_NOTIFY_NONLINEAR;
  // Inside, as the window system gives it when the view goes from under a still pointer; the
  // handler above moves it out.
  crossing.x = 0;
  crossing.y = 0;
  gdk_event_set_device(owned.get(), pointer);
  gboolean handled = FALSE;
  g_signal_emit_by_name(view, "leave-notify-event", owned.get(), &handled);
}

}  // namespace shell::gtk
