"""A settings portal for one test's private session bus: owns org.freedesktop.portal.Desktop and
answers org.freedesktop.portal.Settings for org.freedesktop.appearance color-scheme with the
number in a file; `FakeSettingsPortal.set(n)` changes it and emits SettingChanged, as a desktop
does when the user switches. Run as a program (python3-gi)."""

import os
import signal
import subprocess
import sys

INTERFACE = """
<node><interface name="org.freedesktop.portal.Settings">
  <method name="ReadOne">
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
  </method>
  <method name="Read">
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
  </method>
  <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  <property name="version" type="u" access="read"/>
</interface></node>
"""
PATH = "/org/freedesktop/portal/desktop"


class FakeSettingsPortal:
    def __init__(self, bus_address, directory, color_scheme):
        from .wait import wait_until

        self.value_file = os.path.join(directory, "color-scheme")
        self.ready = os.path.join(directory, "portal.ready")
        self._write(color_scheme)
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus_address)
        python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
        self.popen = subprocess.Popen([python, os.path.abspath(__file__), self.value_file,
                                       self.ready], env=env, stdin=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(self.ready) or self.popen.poll() is not None, 10,
                   "the settings portal to own its name")
        if self.popen.poll() is not None:
            raise RuntimeError("the settings portal did not start")

    def _write(self, n):
        with open(self.value_file, "w") as f:
            f.write(str(n))

    def set(self, color_scheme):
        self._write(color_scheme)
        self.popen.send_signal(signal.SIGUSR1)

    def stop(self):
        if self.popen.poll() is None:
            self.popen.terminate()
            self.popen.wait(5)


def _serve(value_file, ready):
    from gi.repository import Gio, GLib

    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)

    def value():
        with open(value_file) as f:
            return GLib.Variant("u", int(f.read()))

    def call(conn, sender, path, iface, method, params, invocation):
        ns, key = params.unpack()
        if (ns, key) != ("org.freedesktop.appearance", "color-scheme"):
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")
        elif method == "ReadOne":
            invocation.return_value(GLib.Variant("(v)", (value(),)))
        else:
            invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", value()),)))

    def prop(conn, sender, path, iface, name):
        return GLib.Variant("u", 2)

    loop = GLib.MainLoop()
    conns = []

    def bus_acquired(conn, name):
        conns.append(conn)
        conn.register_object(PATH, node.interfaces[0], call, prop, None)

    def changed():
        conns[0].emit_signal(None, PATH, "org.freedesktop.portal.Settings", "SettingChanged",
                             GLib.Variant("(ssv)", ("org.freedesktop.appearance", "color-scheme",
                                                    value())))
        return True

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, changed)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or False)
    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop",
                     Gio.BusNameOwnerFlags.NONE, bus_acquired,
                     lambda *a: open(ready, "w").close(), lambda *a: loop.quit())
    loop.run()


if __name__ == "__main__":
    _serve(sys.argv[1], sys.argv[2])
