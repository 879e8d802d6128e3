"""A Wayland compositor of our own: weston's headless backend with its desktop shell, so maximize
and minimum sizes are the compositor's and a client's window really is a Wayland toplevel.

Weston offers no outside view of its windows, so a client is observed on the wire: run with
WAYLAND_DEBUG=client (libwayland's own protocol log on standard error), its requests and the
compositor's events are read back with `ProtocolLog`."""

import os
import re
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass

from .wait import wait_until


class Weston:
    """weston --backend=headless-backend.so on a socket in a private 0700 directory. Programs
    reach it through env (an absolute WAYLAND_DISPLAY), so their own XDG_RUNTIME_DIR stays theirs.

    Use as a context manager; stop() ends weston and removes its files."""

    def __init__(self, width=1600, height=1000):
        self.width, self.height = width, height
        self.dir = None
        self._proc = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    @staticmethod
    def available():
        """None when weston and its headless backend are installed, else why not."""
        if not shutil.which("weston"):
            return "weston is not installed"
        return None

    @property
    def socket(self):
        return os.path.join(self.dir, "wayland-0")

    @property
    def env(self):
        """What a GTK program needs to run on this compositor, with its protocol log on."""
        return {"WAYLAND_DISPLAY": self.socket, "GDK_BACKEND": "wayland", "WAYLAND_DEBUG": "client"}

    def start(self, timeout=15):
        self.dir = tempfile.mkdtemp(prefix="orvane-wl-")
        os.chmod(self.dir, 0o700)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": self.dir,
               "HOME": self.dir, "LANG": "C.UTF-8"}
        self._log = open(os.path.join(self.dir, "weston.log"), "wb")
        self._proc = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--socket=wayland-0",
             f"--width={self.width}", f"--height={self.height}", "--idle-time=0", "--no-config"],
            env=env, stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log,
            start_new_session=True)

        def ready():
            if self._proc.poll() is not None:
                raise RuntimeError(f"weston exited: {self.log()[-2000:]}")
            # The desktop shell's panel is up once weston has launched its helper client.
            return os.path.exists(self.socket) and "weston-desktop-shell" in self.log()
        wait_until(ready, timeout, "weston to listen")

    def log(self):
        try:
            with open(os.path.join(self.dir, "weston.log"), "rb") as f:
                return f.read().decode(errors="replace")
        except FileNotFoundError:
            return ""

    def stop(self):
        if self._proc is not None and self._proc.poll() is None:
            os.killpg(self._proc.pid, 15)
            try:
                self._proc.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self._proc.pid, 9)
                self._proc.wait(10)
        if self._proc is not None:
            self._log.close()
        self._proc = None
        if self.dir:
            shutil.rmtree(self.dir, ignore_errors=True)
            self.dir = None


@dataclass(frozen=True)
class Message:
    outgoing: bool  # a request of the client (True) or an event from the compositor
    interface: str
    object_id: int
    name: str
    args: tuple


_LINE = re.compile(r"^\[\s*[\d.]+\]\s+(->\s+)?([a-z_0-9]+)@(\d+)\.([a-z_0-9]+)\((.*)\)\s*$")
_ARG = re.compile(r'"((?:[^"\\]|\\.)*)"|(-?\d+(?:\.\d+)?)|([^,\s][^,]*)')


def _args(text):
    out = []
    for m in _ARG.finditer(text):
        if m.group(1) is not None:
            out.append(m.group(1))
        elif m.group(2) is not None:
            out.append(float(m.group(2)) if "." in m.group(2) else int(m.group(2)))
        else:
            out.append(m.group(3).strip())
    return tuple(out)


class ProtocolLog:
    """The WAYLAND_DEBUG=client lines of one program's standard error."""

    def __init__(self, text):
        self.messages = []
        for line in text.splitlines():
            m = _LINE.match(line)
            if m:
                self.messages.append(Message(bool(m.group(1)), m.group(2), int(m.group(3)),
                                             m.group(4), _args(m.group(5))))

    def requests(self, interface, name):
        return [m.args for m in self.messages if m.outgoing and m.interface == interface
                and m.name == name]

    def events(self, interface, name):
        return [m.args for m in self.messages if not m.outgoing and m.interface == interface
                and m.name == name]

    def last_request(self, interface, name):
        found = self.requests(interface, name)
        return found[-1] if found else None


def wait_for_log(proc, condition, timeout, what):
    """Waits until condition(ProtocolLog of proc's stderr) is true; returns that log."""
    def probe():
        if not proc.running():
            raise AssertionError(f"{proc.name} exited with status {proc.returncode}; stderr: "
                                 f"{proc.stderr[-1500:]}")
        log = ProtocolLog(proc.stderr)
        return log if condition(log) else None
    return wait_until(probe, timeout, what)
