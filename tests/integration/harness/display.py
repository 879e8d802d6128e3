"""An X display of our own: Xvfb with openbox, so maximize, minimize and focus are real.

Everything is observed from outside through the X tools (xprop, xwininfo, xdotool, wmctrl) and
ImageMagick's `import`, the way a user's desktop would see the client."""

import os
import re
import select
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass

from .image import Image
from .wait import WaitTimeout, stable_value, wait_until


@dataclass(frozen=True)
class Geometry:
    x: int
    y: int
    width: int
    height: int
    viewable: bool

    @property
    def size(self):
        return (self.width, self.height)


FIRST_DISPLAY = 100
WM_PROBE_TITLE = "orvane-wm-probe"
DISPLAY_SPREAD = 800
DISPLAY_TRIES = 200


class Display:
    """Xvfb on a free display number from :100 up plus openbox.

    Use as a context manager; stop() ends openbox, then Xvfb, and removes the session's files."""

    def __init__(self, width=1920, height=1080, workdir=None):
        self.width, self.height = width, height
        self._own_dir = workdir is None
        self.dir = workdir or tempfile.mkdtemp(prefix="orvane-x-")
        os.makedirs(self.dir, exist_ok=True)
        self.name = None
        self._xvfb = self._wm = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    @property
    def env(self):
        """What a program needs to reach this display."""
        return {"DISPLAY": self.name}

    def start(self, timeout=15):
        deadline = time.monotonic() + timeout
        # Never a low number: :0 and its neighbours are people's own desktops, and Xvfb's own
        # choice (-displayfd alone) starts from 0. Parallel runs start at different numbers and
        # step past the ones in use.
        first = FIRST_DISPLAY + os.getpid() % DISPLAY_SPREAD
        for number in range(first, first + DISPLAY_TRIES):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            if self._start_xvfb(number, deadline):
                break
        else:
            raise RuntimeError(f"Xvfb found no free display in :{first}-:{first + DISPLAY_TRIES - 1}: "
                               f"{self._log('xvfb.log')}")
        self.name = f":{number}"

        # openbox gets a home of its own so it never reads or writes the real user's.
        wm_home = os.path.join(self.dir, "wm-home")
        os.makedirs(wm_home, exist_ok=True)
        wm_env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": wm_home,
                  "XDG_CONFIG_HOME": os.path.join(wm_home, ".config"),
                  "XDG_CACHE_HOME": os.path.join(wm_home, ".cache"),
                  "XDG_DATA_HOME": os.path.join(wm_home, ".local/share"), "DISPLAY": self.name}
        log = open(os.path.join(self.dir, "openbox.log"), "wb")
        self._wm = subprocess.Popen(["openbox", "--sm-disable"], env=wm_env, stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=log, start_new_session=True)
        log.close()
        try:
            wait_until(self._wm_ready, timeout, "openbox to manage the display")
            self._wait_wm_manages(max(timeout, 60))
        except (WaitTimeout, RuntimeError):
            self.stop()
            raise

    def _wait_wm_manages(self, timeout):
        """Until openbox takes a window mapped now. It announces itself before it has finished
        starting, and a window mapped in between is never managed: on a cold machine (no font
        cache yet) that lasts seconds, and a program's main window would stay unmapped. A probe
        window whose map was lost is replaced by a new one."""
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.name}
        deadline = time.monotonic() + timeout
        while True:
            probe = subprocess.Popen(["xev", "-name", WM_PROBE_TITLE, "-geometry", "16x16+0+0"],
                                     env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
            try:
                managed = wait_until(lambda: self._probe_managed(probe),
                                     min(2.0, max(0.1, deadline - time.monotonic())),
                                     "openbox to manage the probe window")
            except WaitTimeout:
                managed = False
            finally:
                probe.terminate()
                probe.wait()
            if managed:
                break
            if time.monotonic() >= deadline:
                raise WaitTimeout(f"openbox managed no window in {timeout:.0f} s: "
                                  f"{self._log('openbox.log')}")
        # Gone again before anything else is started: tests count the managed windows.
        wait_until(lambda: not any(w.title == WM_PROBE_TITLE for w in self.managed_windows()), 10,
                   "the probe window to go")

    def _probe_managed(self, probe):
        if probe.poll() is not None:
            raise RuntimeError(f"xev, the window manager's probe, exited ({probe.returncode})")
        return any(w.title == WM_PROBE_TITLE for w in self.managed_windows())

    def _start_xvfb(self, number, deadline):
        """True once Xvfb serves :number; False when it ended at once (the number was taken)."""
        read_fd, write_fd = os.pipe()
        log = open(os.path.join(self.dir, "xvfb.log"), "wb")
        self._xvfb = subprocess.Popen(
            ["Xvfb", f":{number}", "-displayfd", str(write_fd), "-screen", "0",
             f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
            start_new_session=True)
        os.close(write_fd)
        log.close()
        answer = b""
        try:
            # With a number given, -displayfd still tells when the server is ready.
            while not answer.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_fd], [], [], left)[0]:
                    self._xvfb.kill()
                    self._xvfb.wait()
                    raise RuntimeError(f"Xvfb did not start: {self._log('xvfb.log')}")
                chunk = os.read(read_fd, 16)
                if not chunk:
                    self._xvfb.wait()
                    return False
                answer += chunk
        finally:
            os.close(read_fd)
        return True

    def _wm_ready(self):
        if self._wm.poll() is not None:
            raise RuntimeError(f"openbox exited: {self._log('openbox.log')}")
        return "window id #" in self.xprop_root("_NET_SUPPORTING_WM_CHECK")

    def _log(self, name):
        try:
            with open(os.path.join(self.dir, name), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def stop(self):
        for proc in (self._wm, self._xvfb):
            if proc is None or proc.poll() is not None:
                continue
            proc.terminate()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        self._wm = self._xvfb = None
        if self._own_dir:
            shutil.rmtree(self.dir, ignore_errors=True)

    # --- the X tools, run against this display ---

    def tool(self, *argv, check=True, binary=False, timeout=20):
        env = dict(os.environ, DISPLAY=self.name)
        done = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=timeout)
        if check and done.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)} failed ({done.returncode}): "
                               f"{done.stderr.decode(errors='replace').strip()}")
        return done.stdout if binary else done.stdout.decode(errors="replace")

    def xprop_root(self, *atoms):
        return self.tool("xprop", "-root", *atoms, check=False)

    def managed_windows(self):
        """The top-level windows openbox manages (_NET_CLIENT_LIST), in mapping order."""
        out = self.xprop_root("_NET_CLIENT_LIST")
        return [Window(self, int(w, 16)) for w in re.findall(r"0x[0-9a-fA-F]+", out.split("#", 1)[-1])]

    def find_windows(self, pid=None, title=None, wm_class=None):
        """Managed windows matching every given criterion (_NET_WM_PID, exact title, WM_CLASS name)."""
        found = []
        for w in self.managed_windows():
            if pid is not None and w.pid != pid:
                continue
            if title is not None and w.title != title:
                continue
            if wm_class is not None and wm_class not in w.wm_class:
                continue
            found.append(w)
        return found

    def wait_window(self, timeout=30, **criteria):
        """The one managed window matching `criteria`, waiting for it to appear."""
        wins = wait_until(lambda: self.find_windows(**criteria), timeout, f"a window with {criteria}")
        return wins[0]

    def active_window(self):
        """The window id in _NET_ACTIVE_WINDOW, or None."""
        m = re.search(r"window id # (0x[0-9a-fA-F]+)", self.xprop_root("_NET_ACTIVE_WINDOW"))
        value = int(m.group(1), 16) if m else 0
        return value or None

    def screenshot(self, path):
        """Saves the whole screen (PNG when `path` ends in .png) and returns the path."""
        self.tool("import", "-window", "root", path)
        return path

    def capture(self):
        return Image.from_ppm(self.tool("import", "-window", "root", "-depth", "8", "ppm:-", binary=True))

    def key(self, *keys):
        """Presses keys (xdotool names, e.g. "alt+Left") on the focused window through XTEST."""
        self.tool("xdotool", "key", "--clearmodifiers", *keys)


class Window:
    def __init__(self, display, wid):
        self.display, self.id = display, wid

    def __repr__(self):
        return f"Window(0x{self.id:x})"

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    def prop(self, atom):
        """xprop's text for one property, '' when the window has gone."""
        return self.display.tool("xprop", "-id", str(self.id), atom, check=False)

    @property
    def pid(self):
        m = re.search(r"= (\d+)", self.prop("_NET_WM_PID"))
        return int(m.group(1)) if m else None

    @property
    def title(self):
        """The window's name as UTF-8 text (_NET_WM_NAME), None when it has gone."""
        out = self.display.tool("xdotool", "getwindowname", str(self.id), check=False)
        return out[:-1] if out.endswith("\n") else None

    @property
    def wm_class(self):
        return re.findall(r'"([^"]*)"', self.prop("WM_CLASS"))

    def icon_sizes(self):
        """The (width, height) of every image in _NET_WM_ICON, in the window's order."""
        return [(int(w), int(h)) for w, h in
                re.findall(r"Icon \((\d+) x (\d+)\)", self.prop("_NET_WM_ICON"))]

    def state(self):
        """The atoms of _NET_WM_STATE, without the _NET_WM_STATE_ prefix: {'MAXIMIZED_VERT', ...}."""
        text = self.prop("_NET_WM_STATE")
        return set(re.findall(r"_NET_WM_STATE_([A-Z_]+)", text.split("=", 1)[-1])) if "=" in text else set()

    @property
    def maximized(self):
        return {"MAXIMIZED_VERT", "MAXIMIZED_HORZ"} <= self.state()

    @property
    def hidden(self):
        return "HIDDEN" in self.state()

    @property
    def active(self):
        return self.display.active_window() == self.id

    def exists(self):
        return self in self.display.managed_windows()

    def geometry(self):
        """The client area: absolute position and inner size, from xwininfo."""
        out = self.display.tool("xwininfo", "-id", str(self.id))

        def num(label):
            return int(re.search(label + r":\s+(-?\d+)", out).group(1))

        return Geometry(num("Absolute upper-left X"), num("Absolute upper-left Y"), num("Width"),
                        num("Height"), "IsViewable" in out)

    def wait_settled(self, settle=0.6, timeout=30, drawn=True):
        """Waits until the window is mapped, its geometry has stopped changing and, with `drawn`,
        its picture is more than one flat colour and has stopped changing. Returns the geometry."""
        geom = stable_value(lambda: (g := self.geometry()).viewable and g or None, settle, timeout,
                            f"{self} to be mapped with a stable geometry")
        if drawn:
            stable_value(lambda: (i := self.capture_or_none()) and not i.is_blank() and i.rgb or None,
                         settle, timeout, f"{self} to show a drawn, still picture")
        return geom

    def capture(self):
        """What the window shows now."""
        return Image.from_ppm(self.display.tool("import", "-window", str(self.id), "-depth", "8", "ppm:-", binary=True))

    def capture_or_none(self):
        try:
            return self.capture()
        except (RuntimeError, ValueError):
            return None

    def screenshot(self, path):
        self.display.tool("import", "-window", str(self.id), path)
        return path

    def wmctrl(self, *args):
        self.display.tool("wmctrl", "-i", "-r", str(self.id), *args)

    def unmaximize(self):
        self.wmctrl("-b", "remove,maximized_vert,maximized_horz")

    def maximize(self):
        self.wmctrl("-b", "add,maximized_vert,maximized_horz")

    def minimize(self):
        self.display.tool("xdotool", "windowminimize", str(self.id))

    def activate(self):
        self.display.tool("wmctrl", "-i", "-a", str(self.id))

    def close(self):
        """Asks politely, as the close button does (_NET_CLOSE_WINDOW, then WM_DELETE_WINDOW)."""
        self.display.tool("wmctrl", "-i", "-c", str(self.id), check=False)

    def resize(self, width, height):
        self.display.tool("xdotool", "windowsize", str(self.id), str(width), str(height))

    def move(self, x, y):
        self.display.tool("xdotool", "windowmove", str(self.id), str(x), str(y))

    def click(self, x, y, button=1, modifiers=()):
        """A real pointer click (XTEST) at (x, y) inside the client area, with modifier keys
        (xdotool names, e.g. "ctrl") held."""
        down = [a for m in modifiers for a in ("keydown", m)]
        up = [a for m in modifiers for a in ("keyup", m)]
        self.display.tool("xdotool", "mousemove", "--window", str(self.id), str(x), str(y), *down,
                          "click", str(button), *up)

    def point(self, x, y):
        """Moves the pointer (XTEST) to (x, y) inside the client area: a hover."""
        self.display.tool("xdotool", "mousemove", "--window", str(self.id), str(x), str(y))

    def click_center(self, **kw):
        g = self.geometry()
        self.click(g.width // 2, g.height // 2, **kw)

    def key(self, *keys):
        """Focuses the window and presses keys on it through XTEST (real, not synthetic, events)."""
        self.activate()
        wait_until(lambda: self.active, 5, f"{self} to take the focus")
        self.display.key(*keys)
