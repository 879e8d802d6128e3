"""A desktop notification service for one test's private session bus: owns
org.freedesktop.Notifications and records every Notify call (app name, summary, body) as a JSON
line. Run as a program (python3-gi); `NotificationRecorder` starts and reads it."""

import json
import os
import subprocess
import sys

INTERFACE = """
<node><interface name="org.freedesktop.Notifications">
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
    <arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="GetServerInformation">
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
  </method>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
</interface></node>
"""


class NotificationRecorder:
    """The service, started on `bus_address`; `notifications()` are the recorded calls."""

    def __init__(self, bus_address, directory):
        from .wait import wait_until

        self.record = os.path.join(directory, "notifications.jsonl")
        self.ready = os.path.join(directory, "notifications.ready")
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus_address)
        # Debian's interpreter, which has python3-gi (another python3 on PATH may not).
        python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
        self.popen = subprocess.Popen([python, os.path.abspath(__file__), self.record,
                                       self.ready], env=env, stdin=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(self.ready) or self.popen.poll() is not None, 10,
                   "the notification service to own its name")
        if self.popen.poll() is not None:
            raise RuntimeError("the notification service did not start")

    def notifications(self):
        try:
            with open(self.record) as f:
                return [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def wait_for(self, count, timeout=15):
        from .wait import wait_until

        return wait_until(lambda: len(n := self.notifications()) >= count and n, timeout,
                          f"{count} desktop notification(s)")

    def stop(self):
        if self.popen.poll() is None:
            self.popen.terminate()
            self.popen.wait(5)


def _serve(record, ready):
    from gi.repository import Gio, GLib

    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    counter = [0]

    def call(conn, sender, path, iface, method, params, invocation):
        if method == "Notify":
            app, _replaces, _icon, summary, body = params.unpack()[:5]
            counter[0] += 1
            with open(record, "a") as f:
                f.write(json.dumps({"app": app, "summary": summary, "body": body}) + "\n")
            invocation.return_value(GLib.Variant("(u)", (counter[0],)))
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["body", "actions"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("recorder", "orvane-tests", "1", "1.2")))
        else:
            invocation.return_value(None)

    loop = GLib.MainLoop()

    def acquired(conn, name):
        open(ready, "w").close()

    def bus_acquired(conn, name):
        conn.register_object("/org/freedesktop/Notifications", node.interfaces[0], call, None, None)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications",
                     Gio.BusNameOwnerFlags.NONE, bus_acquired, acquired, lambda *a: loop.quit())
    loop.run()


if __name__ == "__main__":
    _serve(sys.argv[1], sys.argv[2])
