/*
 * Keeps one Sight record on the view and updates it from four signals of the window: visibility,
 * map, unmap and window state. Each handler then passes the record to apply(), which unmaps the
 * view when page_is_seen() says no and may map it again when it says yes. Only an unmapping done
 * here is reversed here, so the container's own hiding stands.
 */
#include "visibility.h"

#include "../src/window_visibility.h"
#include "pointer_leave.h"
#include "posix/gobject_ptr.h"

namespace shell::gtk {

namespace {

constexpr const char* kKey = "orvane-window-sight";

struct Sight {
  ToplevelSight last;
  // Set by our own unmap and held until the page is seen again; a view that was already unmapped
  // leaves it false.
  bool unmapped_by_us = false;
};

Sight* sight_of(gpointer view) {
  return static_cast<Sight*>(g_object_get_data(G_OBJECT(view), kKey));
}

void apply(GtkWidget* view, Sight& s) {
  if (!page_is_seen(s.last)) {
    // A repeated "not seen" event finds the view unmapped and leaves the flag as it was.
    if (gtk_widget_get_mapped(view)) {
      pointer_left_before_unmap(view);
      gtk_widget_unmap(view);
      s.unmapped_by_us = true;
    }
    return;
  }
  if (!s.unmapped_by_us) return;
  // Cleared even when the checks below refuse the mapping; the container then decides alone.
  s.unmapped_by_us = false;
  // Only as its container would: shown, not hidden by the container, inside a mapped parent.
  GtkWidget* parent = gtk_widget_get_parent(view);
  if (!gtk_widget_get_mapped(view) && gtk_widget_get_visible(view) &&
      gtk_widget_get_child_visible(view) && parent != nullptr && gtk_widget_get_mapped(parent)) {
    gtk_widget_map(view);
  }
}

}  // namespace

void follow_window_visibility(GtkWidget* window, GtkWidget* view) {
  // Attached before the signals are connected, since the handlers use sight_of() without a null
  // check; it is deleted along with the view.
  g_object_set_data_full(
      G_OBJECT(view), kKey, new Sight{}, +[](gpointer p) { delete static_cast<Sight*>(p); });
  // The X server sends visibility changes only to windows that ask for them.
  gtk_widget_add_events(window, GDK_VISIBILITY_NOTIFY_MASK);
  // Connected to the view, so they go when it does.
  g_signal_connect_object(
      window, "visibility-notify-event",
      as_callback(+[](GtkWidget*, GdkEventVisibility* event, gpointer data) -> gboolean {
        Sight* s = sight_of(data);
        // A partly covered window counts as not obscured.
        s->last.fully_obscured = event->state == GDK_VISIBILITY_FULLY_OBSCURED;
        apply(GTK_WIDGET(data), *s);
        return FALSE;
      }),
      view, G_CONNECT_AFTER);
  g_signal_connect_object(window, "map-event",
                          as_callback(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                            Sight* s = sight_of(data);
                            s->last.viewable = true;
                            apply(GTK_WIDGET(data), *s);
                            return FALSE;
                          }),
                          view, G_CONNECT_AFTER);
  g_signal_connect_object(window, "unmap-event",
                          as_callback(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                            Sight* s = sight_of(data);
                            s->last.viewable = false;
                            // What covered it before says nothing once it is mapped again; the
                            // server tells anew.
                            s->last.fully_obscured = false;
                            apply(GTK_WIDGET(data), *s);
                            return FALSE;
                          }),
                          view, G_CONNECT_AFTER);
  g_signal_connect_object(
      window, "window-state-event",
      as_callback(+[](GtkWidget*, GdkEventWindowState* event, gpointer data) -> gboolean {
        Sight* s = sight_of(data);
        // new_window_state is the whole state after the change, so an event about another state
        // bit keeps a minimized window marked as iconified.
        s->last.iconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
        apply(GTK_WIDGET(data), *s);
        return FALSE;
      }),
      view, G_CONNECT_AFTER);
}

}  // namespace shell::gtk
