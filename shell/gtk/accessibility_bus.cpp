#include "accessibility_bus.h"

#include <gio/gio.h>

#include "gobject_ptr.h"

namespace shell::gtk {
namespace {

void drop_answer(GObject* bus, GAsyncResult* result, gpointer) {
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
  if (answer != nullptr) g_variant_unref(answer);
}

}  // namespace

void ask_for_accessibility_bus_early() {
  // Only a session bus that exists: starting one of our own (X11 autolaunch) is not ours to do.
  CharsPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!address || g_str_has_prefix(address.get(), "autolaunch:")) return;
  // The engine uses the same shared connection later; making it now costs nothing extra.
  ObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return;
  // The answer is the engine's business; only the launcher's start matters here. The call must
  // still ask for an answer: sent without a callback, it goes out as needing no reply, and the
  // launcher then does not start the bus (measured: the engine's wait stayed as long).
  g_dbus_connection_call(bus.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                         nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                         drop_answer, nullptr);
}

}  // namespace shell::gtk
