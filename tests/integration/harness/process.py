"""A program under test: its own process group, output in files, a clean stop, its process tree."""

import os
import signal
import subprocess
import time

from .wait import wait_until


class Process:
    def __init__(self, argv, env, directory, name="client", cwd=None):
        self.argv = list(argv)
        self.name = name
        self.stdout_path = os.path.join(directory, f"{name}.stdout")
        self.stderr_path = os.path.join(directory, f"{name}.stderr")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.started = time.monotonic()
            self.popen = subprocess.Popen(self.argv, env=env, cwd=cwd or directory,
                                          stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                          start_new_session=True)
        self.pid = self.popen.pid

    def __repr__(self):
        return f"Process({self.name}, pid={self.pid})"

    def _read(self, path):
        with open(path, "rb") as f:
            return f.read().decode(errors="replace")

    @property
    def stdout(self):
        return self._read(self.stdout_path)

    @property
    def stderr(self):
        return self._read(self.stderr_path)

    @property
    def returncode(self):
        return self.popen.poll()

    def running(self):
        return self.popen.poll() is None

    def wait(self, timeout):
        """The exit status, waiting at most `timeout` seconds (then subprocess.TimeoutExpired)."""
        return self.popen.wait(timeout)

    def tree(self):
        """Pids of the process and everything it started that still runs: its descendants and
        whatever else is left in its process group."""
        return tree_of(self.pid, pgid=self.pid)

    def helpers(self, name):
        """Pids in tree() whose command name (as the kernel keeps it: 15 bytes at most) starts
        with `name`: the engine's WebKitWebProces(s) and WebKitNetworkPr(ocess)."""
        found = []
        for pid in self.tree():
            try:
                with open(f"/proc/{pid}/comm") as f:
                    if f.read().startswith(name):
                        found.append(pid)
            except OSError:
                pass
        return found

    def stop(self, window=None, timeout=10):
        """Ends the program cleanly: closes `window` as the user would (or sends SIGTERM), waits,
        then SIGTERM and SIGKILL to the whole group. Returns the exit status."""
        if self.running():
            if window is not None and window.exists():
                window.close()
            else:
                self._signal_group(signal.SIGTERM, leader_only=True)
            try:
                self.popen.wait(timeout)
            except subprocess.TimeoutExpired:
                self._signal_group(signal.SIGTERM)
                try:
                    self.popen.wait(3)
                except subprocess.TimeoutExpired:
                    self._signal_group(signal.SIGKILL)
                    self.popen.wait(5)
        self.reap_group()
        return self.popen.returncode

    def kill(self):
        self._signal_group(signal.SIGKILL)
        self.popen.wait(5)
        self.reap_group()

    def reap_group(self, timeout=5):
        """Helpers the program left behind in its group (web and network processes) get a moment
        to follow their parent out, then SIGKILL."""
        try:
            wait_until(lambda: not group_members(self.pid), timeout, f"{self.name}'s group to end")
        except AssertionError:
            self._signal_group(signal.SIGKILL)

    def _signal_group(self, sig, leader_only=False):
        try:
            if leader_only:
                os.kill(self.pid, sig)
            else:
                os.killpg(self.pid, sig)
        except ProcessLookupError:
            pass


def _proc_stats():
    """pid → (ppid, pgrp) of every live process."""
    stats = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if fields[0] != "Z":
            stats[int(entry)] = (int(fields[1]), int(fields[2]))
    return stats


def group_members(pgid):
    return [p for p, (_, g) in _proc_stats().items() if g == pgid]


def tree_of(pid, pgid=None):
    stats = _proc_stats()
    found = {pid} if pid in stats else set()
    grew = True
    while grew:
        grew = False
        for p, (ppid, _) in stats.items():
            if ppid in found and p not in found:
                found.add(p)
                grew = True
    if pgid is not None:
        found |= {p for p, (_, g) in stats.items() if g == pgid}
    return sorted(found)


def memory_kib(pids):
    """The processes' memory together, in KiB, from smaps_rollup: "pss" (proportional: shared
    pages split among their users), "uss" (private to these processes) and "rss"."""
    total = {"pss": 0, "uss": 0, "rss": 0}
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    key, _, rest = line.partition(":")
                    if key == "Pss":
                        total["pss"] += int(rest.split()[0])
                    elif key == "Rss":
                        total["rss"] += int(rest.split()[0])
                    elif key in ("Private_Clean", "Private_Dirty"):
                        total["uss"] += int(rest.split()[0])
        except OSError:
            pass
    return total


def pss_kib(pids):
    """The proportional set size of the processes together, in KiB."""
    return memory_kib(pids)["pss"]
