#!/usr/bin/env python3
"""The Wine prefix and the X display of the Windows client's tests:

    client_prefix.py setup <state-dir> <desktop_keeper.exe>
                                           Xvfb with openbox, then a fresh prefix whose wineserver
                                           and desktop process use that display and stay up
    client_prefix.py cleanup <state-dir>   stops the wineserver and the display, removes the prefix

A prefix of its own: Wine's desktop process connects to the X display it was started with and
lives as long as the wineserver, so the client's windows need one display for the whole run,
and the other Windows tests run without any. Everything started here outlives this script and
writes only to files under <state-dir>/logs (ctest waits for its output pipe to close).
"""

import json
import os
import shutil
import signal
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "integration"))
from harness.display import Display  # noqa: E402


def wine_env(state: Path, display=None):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(WINEPREFIX=str(state / "prefix"), HOME=str(state / "home"),
               TMPDIR=str(state / "tmp"), WINEDEBUG="-all", LANG="C.UTF-8", LC_ALL="C.UTF-8",
               WINEDLLOVERRIDES="winemenubuilder.exe,winebrowser.exe,mscoree,mshtml=d")
    if display:
        env["DISPLAY"] = display
    return env


def run(argv, env, log: Path, timeout):
    with open(log, "wb") as out:
        return subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                              timeout=timeout).returncode


def setup(state: Path, keeper: str):
    cleanup(state)
    for d in ("prefix", "home", "tmp", "logs"):
        (state / d).mkdir(parents=True, exist_ok=True)
    display = Display(width=1920, height=1080, workdir=str(state / "x"))
    display.start()
    (state / "display.json").write_text(json.dumps(
        {"name": display.name, "pids": [display._wm.pid, display._xvfb.pid]}))
    env = wine_env(state, display.name)
    run(["wineserver", "-p60"], env, state / "logs/wineserver.log", 30)
    rc = run(["wineboot", "--init"], env, state / "logs/wineboot.log", 150)
    # Wine ends the desktop's process when no program uses the desktop; a new one takes ~10 s.
    with open(state / "logs/desktop_keeper.log", "wb") as out:
        subprocess.Popen(["wine", keeper, "900"], env=env, stdin=subprocess.DEVNULL, stdout=out,
                         stderr=out, start_new_session=True)
    return rc


def cleanup(state: Path, *_):
    if (state / "prefix").is_dir():
        env = wine_env(state)
        subprocess.run(["wineserver", "-k"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
    info = state / "display.json"
    if info.exists():
        for pid in json.loads(info.read_text())["pids"]:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
    for d in ("prefix", "home", "tmp", "x"):
        shutil.rmtree(state / d, ignore_errors=True)
    info.unlink(missing_ok=True)
    return 0


if __name__ == "__main__":
    action, where = sys.argv[1], Path(sys.argv[2]).resolve()
    sys.exit({"setup": setup, "cleanup": cleanup}[action](where, *sys.argv[3:]))
