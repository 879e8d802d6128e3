#include "accessibility_bus.h"

#include <gio/gio.h>

#include "posix/gobject_ptr.h"

namespace shell::gtk {
namespace {

// Long enough for a launcher that starts slowly, short enough that the thread never lingers.
constexpr int kAnswerTimeoutMs = 5000;

gpointer ask(gpointer) {
  // The engine uses the same shared connection later; making it here spares the main thread.
  ObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return nullptr;
  // The answer is the engine's business; only the launcher's start matters here. The call must
  // ask for an answer: sent as needing none, it does not make the launcher start the bus
  // (measured: the engine's wait stayed as long).
  GVariant* answer = g_dbus_connection_call_sync(
      bus.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
      G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kAnswerTimeoutMs, nullptr, nullptr);
  if (answer != nullptr) g_variant_unref(answer);
  return nullptr;
}

}  // namespace

void ask_for_accessibility_bus_early() {
  // Only a session bus that exists: starting one of our own (X11 autolaunch) is not ours to do.
  CharsPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!address || g_str_has_prefix(address.get(), "autolaunch:")) return;
  // On a thread of its own: connecting to the bus and the launcher's start both take a while,
  // and the main thread has the window to build meanwhile.
  if (GThread* thread = g_thread_try_new("a11y-bus", ask, nullptr, nullptr)) g_thread_unref(thread);
}

}  // namespace shell::gtk
