"""A private D-Bus session bus for one temporary home, as a desktop session would have."""

import os
import signal
import subprocess

from .wait import wait_until


class SessionBus:
    def __init__(self, home):
        self.socket = os.path.join(home.runtime, "bus")
        self.address = f"unix:path={self.socket}"
        env = home.env(DBUS_SESSION_BUS_ADDRESS=self.address)
        self.popen = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--address={self.address}"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        wait_until(lambda: os.path.exists(self.socket) or self.popen.poll() is not None, 10,
                   "the session bus")
        if self.popen.poll() is not None:
            raise RuntimeError("dbus-daemon did not start")

    def stop(self):
        # Services the bus activated run in its process group.
        try:
            os.killpg(self.popen.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.popen.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(self.popen.pid, signal.SIGKILL)
            self.popen.wait()
