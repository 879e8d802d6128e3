"""A throw-away HOME with its own XDG directories, so a test never touches the real user's."""

import os
import shutil
import tempfile


class TempHome:
    """root/home is HOME; the XDG directories live inside it (the runtime directory is 0700).

    env() is the whole environment for a program under test: built from scratch, so nothing of the
    caller's session (its D-Bus, its XDG directories) leaks in."""

    def __init__(self, root=None):
        self._own_root = root is None
        self.root = root or tempfile.mkdtemp(prefix="orvane-home-")
        self.home = os.path.join(self.root, "home")
        self.config = os.path.join(self.home, ".config")
        self.data = os.path.join(self.home, ".local", "share")
        self.cache = os.path.join(self.home, ".cache")
        self.runtime = os.path.join(self.home, ".runtime")
        for d in (self.config, self.data, self.cache):
            os.makedirs(d, exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        os.chmod(self.runtime, 0o700)
        self.applications = os.path.join(self.data, "applications")
        os.makedirs(self.applications, exist_ok=True)

    def env(self, display=None, **extra):
        env = {
            "PATH": os.environ.get("PATH", "/usr/local/bin:/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config,
            "XDG_DATA_HOME": self.data,
            "XDG_CACHE_HOME": self.cache,
            "XDG_RUNTIME_DIR": self.runtime,
            # No session bus: GLib must not autolaunch one that would outlive the test.
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",
            "NO_AT_BRIDGE": "1",
        }
        if display is not None:
            env.update(display.env)
        env.update({k: v for k, v in extra.items() if v is not None})
        return env

    def cleanup(self):
        if self._own_root:
            # A test may have made a directory read-only; make it removable again.
            for dirpath, dirnames, _ in os.walk(self.root):
                for d in dirnames:
                    try:
                        os.chmod(os.path.join(dirpath, d), 0o700)
                    except OSError:
                        pass
            shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.cleanup()
