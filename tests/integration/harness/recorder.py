"""A recording default handler: what the client hands "to the browser" lands in a file instead.

A desktop entry in the temporary XDG_DATA_HOME/applications, made the default for the web, mail and
telephone schemes in the temporary XDG_CONFIG_HOME/mimeapps.list. Its Exec is a tiny script that
appends its one argument (%u) to the record, one line per request."""

import os
import subprocess

from .wait import holds_for, wait_until

SCHEMES = ("http", "https", "mailto", "tel")
DESKTOP_ID = "orvane-test-recorder.desktop"


class RecordingHandler:
    def __init__(self, home, schemes=SCHEMES):
        self.home = home
        self.schemes = tuple(schemes)
        self.record = os.path.join(home.root, "opened.txt")
        self.script = os.path.join(home.root, "record-open")
        with open(self.script, "w") as f:
            f.write('#!/bin/sh\nprintf "%s\\n" "$1" >> "$(dirname "$0")/opened.txt"\n')
        os.chmod(self.script, 0o755)
        mime = "".join(f"x-scheme-handler/{s};" for s in self.schemes)
        with open(os.path.join(home.applications, DESKTOP_ID), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Test recorder\nNoDisplay=true\n"
                    f"Exec={self.script} %u\nMimeType={mime}\n")
        self._write_defaults()

    def _write_defaults(self):
        """Adds our defaults to mimeapps.list, keeping any other line (the client may write its own)."""
        path = os.path.join(self.home.config, "mimeapps.list")
        ours = {f"x-scheme-handler/{s}" for s in self.schemes}
        kept = []
        if os.path.exists(path):
            with open(path) as f:
                section = None
                for line in f.read().splitlines():
                    if line.startswith("["):
                        section = line
                    if section == "[Default Applications]" and line.split("=", 1)[0] in ours:
                        continue
                    kept.append(line)
        if "[Default Applications]" not in kept:
            kept.append("[Default Applications]")
        at = kept.index("[Default Applications]") + 1
        kept[at:at] = [f"x-scheme-handler/{s}={DESKTOP_ID}" for s in self.schemes]
        with open(path, "w") as f:
            f.write("\n".join(kept) + "\n")

    def default_for(self, scheme, env):
        """The desktop id that GIO names as the default handler of `scheme` under `env`, or None."""
        out = subprocess.run(["gio", "mime", f"x-scheme-handler/{scheme}"], env=env,
                             capture_output=True, text=True).stdout
        first = out.splitlines()[0] if out else ""
        return first.rsplit(": ", 1)[-1].strip() if "Default application" in first else None

    def verify(self, env):
        """Raises unless GIO names the recorder the default for every one of its schemes."""
        for s in self.schemes:
            got = self.default_for(s, env)
            if got != DESKTOP_ID:
                raise AssertionError(f"default handler for {s} is {got!r}, not the recorder")

    def entries(self):
        """The URLs opened so far, in order."""
        try:
            with open(self.record) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def wait_for(self, count, timeout=10):
        """Waits until at least `count` URLs have been opened; returns all of them."""
        return wait_until(lambda: len(e := self.entries()) >= count and e, timeout,
                          f"{count} URL(s) handed to the default handler")

    def stays_at(self, count, duration=1.5):
        """True if the record holds exactly `count` entries for `duration` seconds."""
        return holds_for(lambda: len(self.entries()) == count, duration)
