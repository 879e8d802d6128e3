#include "colour_scheme.h"

#include <gtk/gtk.h>

#include "../src/colour_scheme.h"
#include "posix/gobject_ptr.h"

namespace shell::gtk {
namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPath[] = "/org/freedesktop/portal/desktop";
constexpr char kSettings[] = "org.freedesktop.portal.Settings";
constexpr char kNamespace[] = "org.freedesktop.appearance";
constexpr char kKey[] = "color-scheme";
constexpr int kReadTimeoutMs = 2000;

// The theme's own choice, from before the portal said anything.
gboolean theme_prefers_dark = FALSE;

void apply(GVariant* value) {
  // ReadOne gives the value itself; the older Read wraps it in one more variant.
  while (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(value);
    g_variant_unref(value);
    value = inner;
  }
  if (value == nullptr) return;
  std::optional<bool> dark;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
    dark = prefers_dark_from_portal(g_variant_get_uint32(value));
  }
  g_variant_unref(value);
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_object_set(settings, "gtk-application-prefer-dark-theme",
                 dark ? gboolean(*dark) : theme_prefers_dark, nullptr);
  }
}

void read_done(GObject* bus, GAsyncResult* result, gpointer) {
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
  if (reply == nullptr) return;  // no portal running, or no such setting
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  apply(value);
}

void setting_changed(GDBusConnection*, const char*, const char*, const char*, const char*,
                     GVariant* parameters, gpointer) {
  const char* name_space = nullptr;
  const char* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &name_space, &key, &value);
  if (g_strcmp0(name_space, kNamespace) == 0 && g_strcmp0(key, kKey) == 0) {
    apply(value);
  } else if (value != nullptr) {
    g_variant_unref(value);
  }
}

void bus_ready(GObject*, GAsyncResult* result, gpointer) {
  GDBusConnection* bus = g_bus_get_finish(result, nullptr);
  if (bus == nullptr) return;
  g_dbus_connection_signal_subscribe(bus, kPortal, kSettings, "SettingChanged", kPath, kNamespace,
                                     G_DBUS_SIGNAL_FLAGS_NONE, setting_changed, nullptr, nullptr);
  g_dbus_connection_call(bus, kPortal, kPath, kSettings, "ReadOne",
                         g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, kReadTimeoutMs, nullptr, read_done,
                         nullptr);
  // Our reference is kept for the run: the shared connection goes, and the subscription with
  // it, once nobody holds it.
}

}  // namespace

void follow_desktop_colour_scheme() {
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_object_get(settings, "gtk-application-prefer-dark-theme", &theme_prefers_dark, nullptr);
  }
  // Only a session bus that exists: starting one of our own (X11 autolaunch) is not ours to do.
  CharsPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!address || g_str_has_prefix(address.get(), "autolaunch:")) return;
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, bus_ready, nullptr);
}

}  // namespace shell::gtk
