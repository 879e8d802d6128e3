#include "accessibility_bus.h"

#include <gio/gio.h>

#include "gobject_ptr.h"

namespace shell::gtk {

void ask_for_accessibility_bus_early() {
  // Only a session bus that exists: starting one of our own (X11 autolaunch) is not ours to do.
  CharsPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!address || g_str_has_prefix(address.get(), "autolaunch:")) return;
  // The engine uses the same shared connection later; making it now costs nothing extra.
  ObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return;
  // No callback: the answer is the engine's business; only the launcher's start matters here.
  g_dbus_connection_call(bus.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                         nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                         nullptr, nullptr);
}

}  // namespace shell::gtk
