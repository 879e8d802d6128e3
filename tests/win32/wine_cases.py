#!/usr/bin/env python3
"""Scenarios of the Windows services that need more than one Wine process, or a look from Linux.

    wine_cases.py --state <dir> --bin <dir> <case>

Runs in the prefix that the win32_wine fixture made (wine_prefix.sh). Every Wine process writes
its output to files, is waited for with a deadline and is killed if it outlives it, so a case
fails instead of hanging.
"""

import argparse
import glob
import json
import os
import subprocess
import sys
import time
from pathlib import Path

HOST = "orvane-trader-win32-services.exe"
FIND_MS = 3000  # ClaimTimeouts defaults: the second launch's bounds
ANSWER_MS = 5000


class CaseFailed(Exception):
    pass


def expect(cond, what):
    if not cond:
        raise CaseFailed(what)


class Wine:
    def __init__(self, state: Path, bin_dir: Path, case: str):
        self.bin = bin_dir
        self.logs = state / "logs" / case
        self.work = state / "tmp" / case
        for d in (self.logs, self.work):
            d.mkdir(parents=True, exist_ok=True)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(
            WINEPREFIX=str(state / "prefix"),
            HOME=str(state / "home"),
            TMPDIR=str(state / "tmp"),
            WINEDEBUG="-all",
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
            WINEDLLOVERRIDES="winemenubuilder.exe,winebrowser.exe,mscoree,mshtml=d",
        )
        self.env = env
        self.prefix = state / "prefix"
        self.started = []
        self.count = 0

    def start(self, program, args=(), extra_env=None, cwd=None, name=None):
        self.count += 1
        label = f"{self.count:02d}-{name or Path(program).stem}"
        env = dict(self.env)
        env.update(extra_env or {})
        exe = program if program in ("reg", "taskkill") else str(self.bin / program)
        out = open(self.logs / f"{label}.out", "wb")
        err = open(self.logs / f"{label}.err", "wb")
        p = subprocess.Popen(["wine", exe, *args], env=env, cwd=cwd or self.work,
                             stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        p.label = label
        self.started.append(p)
        return p

    def wait(self, p, seconds):
        try:
            return p.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
            raise CaseFailed(f"{p.label} still running after {seconds} s")

    def run(self, program, args=(), extra_env=None, seconds=30, cwd=None, name=None):
        return self.wait(self.start(program, args, extra_env, cwd, name), seconds)

    def output(self, p):
        return (self.logs / f"{p.label}.out").read_bytes()

    def stop_all(self):
        for p in self.started:
            if p.poll() is None:
                p.kill()
                p.wait()


def wait_for(pred, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = pred()
        if value:
            return value
        time.sleep(0.05)
    raise CaseFailed(f"timed out waiting for {what}")


def read_text(path: Path):
    try:
        return path.read_text(encoding="utf-8").strip()
    except FileNotFoundError:
        return None


def role_is(path: Path, role):
    return lambda: read_text(path) == role


def records(path: Path):
    if not path.exists():
        return []
    return [json.loads(line) for line in path.read_text(encoding="utf-8").splitlines() if line]


def windows_path(unix: Path) -> str:
    # Wine maps the Linux root to drive Z:.
    return "Z:" + str(unix).replace("/", "\\")


class Instance:
    """One host process and its files."""

    def __init__(self, wine: Wine, identifier: str, name: str, **settings):
        self.role = wine.work / f"{name}.role"
        self.record = wine.work / f"{name}.jsonl"
        env = {
            "ORVANE_TEST_IDENTIFIER": identifier,
            "ORVANE_TEST_ROLE": windows_path(self.role),
            "ORVANE_TEST_RECORD": windows_path(self.record),
        }
        env.update({f"ORVANE_TEST_{k.upper()}": str(v) for k, v in settings.items()})
        self.env = env
        self.wine = wine
        self.name = name

    def start(self, args=(), cwd=None):
        return self.wine.start(HOST, args, self.env, cwd=cwd, name=self.name)


def second_launch(wine, identifier, name, args, cwd=None, seconds=30):
    inst = Instance(wine, identifier, name)
    began = time.monotonic()
    rc = wine.wait(inst.start(args, cwd=cwd), seconds)
    return rc, read_text(inst.role), time.monotonic() - began


def check_exe_path(arg0):
    expect(arg0.lower().endswith("\\" + HOST), f"program path {arg0!r}")


# --- single instance -----------------------------------------------------------------------


def case_handover(wine: Wine):
    """Second launches hand their arguments and working directory to the running instance and end
    with 0; it receives exactly them, on the thread of its window. "|" splits an argument. Launches
    at the same moment are all handled, one after the other."""
    together = 4
    first = Instance(wine, "test.handover", "first", expect=3 + together, lifetime_ms=60000)
    p = first.start(["talvernfunded://first"])
    wait_for(role_is(first.role, "primary"), 30, "the first instance")

    cwd = wine.work / "dir ünï"
    cwd.mkdir(exist_ok=True)
    launches = [
        (["talvernfunded://section/item?tab=2"], ["talvernfunded://section/item?tab=2"]),
        ([], []),
        # "|" ends a field of the text form: that launch goes in the field form, whole.
        (["talvernfunded://straße/ünï?q=日本", "naïve arg with spaces", "a|b"],
         ["talvernfunded://straße/ünï?q=日本", "naïve arg with spaces", "a|b"]),
    ]
    for n, (args, _) in enumerate(launches):
        rc, role, took = second_launch(wine, "test.handover", f"second{n}", args, cwd=cwd)
        expect(rc == 0 and role == "handed_over", f"launch {n}: exit {rc}, role {role!r}")
        print(f"launch {n}: handed over in {took:.2f} s")

    seconds = [Instance(wine, "test.handover", f"together{n}") for n in range(together)]
    running = [inst.start([f"talvernfunded://together/{n}"], cwd=cwd)
               for n, inst in enumerate(seconds)]
    for n, (inst, proc) in enumerate(zip(seconds, running)):
        rc = wine.wait(proc, 30)
        expect(rc == 0 and read_text(inst.role) == "handed_over",
               f"launch together{n}: exit {rc}, role {read_text(inst.role)!r}")

    expect(wine.wait(p, 30) == 0, "the first instance did not get every hand-over")
    got = records(first.record)
    expect(len(got) == len(launches) + together, f"{len(got)} hand-overs recorded")
    for n, ((_, want), rec) in enumerate(zip(launches, got)):
        expect(rec["cwd"] == windows_path(cwd), f"launch {n}: cwd {rec['cwd']!r}")
        check_exe_path(rec["args"][0])
        expect(rec["args"][1:] == want, f"launch {n}: args {rec['args'][1:]!r}, want {want!r}")
    expect(sorted(r["args"][1:] for r in got[len(launches):]) ==
           [[f"talvernfunded://together/{n}"] for n in range(together)], "launches together")
    expect(all(r["on_window_thread"] for r in got), "a callback ran off the window's thread")


def case_other_dwdata(wine: Wine):
    """Messages with another dwData, without NUL, without data or too large are ignored; invalid
    UTF-8 is replaced; the callback sees only the two well-formed hand-over messages."""
    first = Instance(wine, "test.dwdata", "first", expect=2, lifetime_ms=60000)
    p = first.start()
    wait_for(role_is(first.role, "primary"), 30, "the first instance")
    rc = wine.run("copydata_sender.exe", ["test.dwdata"], seconds=60)
    expect(rc == 0, f"copydata_sender exit {rc} (answers in its .err log)")
    expect(wine.wait(p, 30) == 0, "the instance did not end after two hand-overs")
    got = [(r["cwd"], r["args"]) for r in records(first.record)]
    want = [("C:\\w", ["a.exe", "bad\ufffd\ufffd", "end"]),
            ("C:\\work", ["C:\\app.exe", "talvernfunded://ok"])]
    expect(got == want, f"recorded {got!r}")


def case_other_identifier(wine: Wine):
    """An instance of another identifier starts as its own instance beside the first, and each
    second launch reaches the instance of its own identifier."""
    one = Instance(wine, "test.brand.one", "one", expect=1, lifetime_ms=60000)
    two = Instance(wine, "test.brand.two", "two", expect=1, lifetime_ms=60000)
    p1 = one.start()
    wait_for(role_is(one.role, "primary"), 30, "instance one")
    p2 = two.start()
    wait_for(lambda: read_text(two.role), 30, "instance two")
    expect(read_text(two.role) == "primary", f"instance two is {read_text(two.role)!r}")

    for ident, link in (("test.brand.two", "talvernfunded://two"),
                        ("test.brand.one", "talvernfunded://one")):
        rc, role, _ = second_launch(wine, ident, "second-" + ident, [link])
        expect(rc == 0 and role == "handed_over", f"{ident}: exit {rc}, role {role!r}")
    expect(wine.wait(p1, 30) == 0 and wine.wait(p2, 30) == 0, "an instance did not end")
    expect([r["args"][1:] for r in records(one.record)] == [["talvernfunded://one"]], "one's record")
    expect([r["args"][1:] for r in records(two.record)] == [["talvernfunded://two"]], "two's record")


def case_unhandled(wine: Wine):
    """An instance that never reads its messages: the second launch gives up within its bound and
    ends with a failure status, not 0."""
    hung = Instance(wine, "test.hung", "hung", stall=1, lifetime_ms=40000)
    hung.start()
    wait_for(role_is(hung.role, "primary"), 30, "the hung instance")
    rc, role, took = second_launch(wine, "test.hung", "second", ["talvernfunded://x"])
    print(f"second launch: exit {rc} after {took:.2f} s: {role}")
    expect(rc == 1, f"exit {rc}")
    expect(role is not None and role.startswith("failed"), f"role {role!r}")
    expect(took < (ANSWER_MS + 10000) / 1000, f"took {took:.1f} s")


def case_late_window(wine: Wine):
    """The mutex is taken but the window comes a second later: the second launch waits for it and
    hands over."""
    late = Instance(wine, "test.late", "late", window_delay_ms=1000, expect=1, lifetime_ms=60000)
    p = late.start()
    wait_for(role_is(late.role, "locked"), 30, "the mutex")
    rc, role, took = second_launch(wine, "test.late", "second", ["talvernfunded://late"])
    print(f"second launch: exit {rc} after {took:.2f} s")
    expect(rc == 0 and role == "handed_over", f"exit {rc}, role {role!r}")
    expect(wine.wait(p, 30) == 0, "the late instance did not get the hand-over")
    expect([r["args"][1:] for r in records(late.record)] == [["talvernfunded://late"]], "record")


def case_no_window(wine: Wine):
    """The mutex is taken and no window ever comes: after its bounded wait the second launch goes
    on as an independent instance."""
    stuck = Instance(wine, "test.nowindow", "stuck", window_delay_ms="never", lifetime_ms=40000)
    stuck.start()
    wait_for(role_is(stuck.role, "locked"), 30, "the mutex")
    rc, role, took = second_launch(wine, "test.nowindow", "second", ["talvernfunded://x"])
    print(f"second launch: exit {rc} after {took:.2f} s: {role}")
    expect(rc == 5 and role is not None and role.startswith("independent"), f"exit {rc}, {role!r}")
    expect(FIND_MS / 1000 - 0.2 <= took < FIND_MS / 1000 + 10, f"took {took:.1f} s")


# --- scheme registration -------------------------------------------------------------------


def reg_query(wine: Wine, key):
    """`reg query <key> /s` as {key: {value name: (type, data)}}."""
    p = wine.start("reg", ["query", key, "/s"], name="reg-query")
    rc = wine.wait(p, 30)
    expect(rc == 0, f"reg query {key}: exit {rc}")
    text = wine.output(p).decode("utf-8").replace("\r", "")
    tree, current = {}, None
    for line in text.split("\n"):
        if not line.strip():
            continue
        if not line.startswith(" "):
            current = tree.setdefault(line.strip(), {})
            continue
        parts = line.strip().split("    ")
        name, kind = parts[0], parts[1]
        data = line.split(kind + "    ", 1)[1] if kind + "    " in line else ""
        current[name] = (kind, data)
    return tree


def case_registry(wine: Wine):
    """The keys and values written for the scheme, read back with `wine reg query`."""
    rc = wine.run("win32_checks.exe", ["register", "com.talvernfunded.terminal", "talvernfunded"])
    expect(rc == 0, f"register: exit {rc}")
    base = "HKEY_CURRENT_USER\\Software\\Classes\\talvernfunded"
    handler = windows_path(wine.bin / "print_args.exe")
    want = {
        base: {"(Default)": ("REG_SZ", "URL:com.talvernfunded.terminal protocol"),
               "URL Protocol": ("REG_SZ", "")},
        base + "\\shell": {},
        base + "\\shell\\open": {},
        base + "\\shell\\open\\command": {"(Default)": ("REG_SZ", f'"{handler}" "%1"')},
    }
    got = reg_query(wine, base)
    for key in sorted(set(want) | set(got)):
        expect(got.get(key) == want.get(key), f"{key}: {got.get(key)!r}, want {want.get(key)!r}")
    print(json.dumps(got, indent=1, ensure_ascii=False))


# Each link as the system would put it in place of %1, the arguments that then arrive (split by
# the same rules as every Windows program's command line) and what the client's launch check
# accepts: one argument or nothing.
INJECTION = [
    ("talvernfunded://section/item?tab=2", ["talvernfunded://section/item?tab=2"],
     "talvernfunded://section/item?tab=2"),
    ('talvernfunded://x" --foo "y', ["talvernfunded://x", "--foo", "y"], None),
    ('talvernfunded://x" --foo', ["talvernfunded://x", "--foo"], None),
    ('talvernfunded://x" "--gpu-launcher=calc.exe', ["talvernfunded://x", "--gpu-launcher=calc.exe"],
     None),
    ("talvernfunded://section/a b", ["talvernfunded://section/a b"], "talvernfunded://section/a%20b"),
    ('talvernfunded://x\\" --foo "y', ['talvernfunded://x" --foo y'], None),
    ("talvernfunded://section/ünï?q=日本", ["talvernfunded://section/ünï?q=日本"],
     "talvernfunded://section/%C3%BCn%C3%AF?q=%E6%97%A5%E6%9C%AC"),
    ("talvernfunded://x%22%20--foo", ["talvernfunded://x%22%20--foo"], "talvernfunded://x%22%20--foo"),
]


def case_injection(wine: Wine):
    """Links that try to end the quoted argument: every one arrives as exactly one argument (the
    link) or as several, which the launch check refuses. The handler is a real Wine process
    started from the registered command line."""
    rc = wine.run("win32_checks.exe", ["register", "com.talvernfunded.terminal", "talvernfunded"])
    expect(rc == 0, f"register: exit {rc}")
    links = wine.work / "links.txt"
    links.write_bytes("".join(link + "\n" for link, _, _ in INJECTION).encode("utf-8"))
    out = wine.work / "records"
    out.mkdir(exist_ok=True)
    rc = wine.run("win32_checks.exe", ["launch", "talvernfunded", windows_path(links),
                                       windows_path(out)], seconds=90)
    expect(rc == 0, f"launch: exit {rc}")
    problems = []
    for n, (link, want_args, want_link) in enumerate(INJECTION):
        rec = json.loads((out / f"{n}.json").read_text(encoding="utf-8"))
        print(f"{link!r} -> {rec['args']!r}, launch check: {rec['deep_link']!r}")
        if rec["args"] != want_args or rec["deep_link"] != want_link:
            problems.append(f"{link!r}: {rec!r}, want {want_args!r} {want_link!r}")
        if len(rec["args"]) != 1 and rec["deep_link"] is not None:
            problems.append(f"{link!r}: accepted with {len(rec['args'])} arguments")
    expect(not problems, "; ".join(problems))


# --- paths and opener ----------------------------------------------------------------------


def case_window_state(wine: Wine):
    """The window-state file's path is %APPDATA%\\<identifier>\\.window-state.json (checked inside
    Wine); the file written there lands in the prefix's roaming folder on Linux."""
    for ident in ("com.talvernfunded.terminal", "com.tést.ünï"):
        out = wine.work / "path.txt"
        rc = wine.run("win32_checks.exe", ["window-state", ident, windows_path(out)])
        expect(rc == 0, f"{ident}: exit {rc}")
        print(read_text(out))
        found = glob.glob(str(wine.prefix / "drive_c/users/*/AppData/Roaming" / ident /
                              ".window-state.json"))
        expect(len(found) == 1, f"{ident}: not in the roaming folder ({found!r})")


OPENED_URLS = [
    ("https://example.test/pfad?q=ä", "https://example.test/pfad?q=%C3%A4"),
    ("HTTP://Example.TEST/a b", "http://example.test/a%20b"),
    ('mailto:"a b"@example.test?subject=x y', "mailto:%22a%20b%22@example.test?subject=x%20y"),
    ("tel:+1 555 0100", "tel:+1%20555%200100"),
]
REFUSED_URLS = ["file:///C:/windows/win.ini", "javascript:alert(1)", "ftp://example.test/",
           "talvernfunded://section/item", "app://localhost/index.html", "not a url", ""]


def case_opener(wine: Wine):
    """The opener hands http, https, mailto and tel URLs to the handler registered for them, as
    one argument, and local items to the handler of their type (a folder for "reveal"); every
    other URL and every relative or missing path is refused and starts nothing."""
    rc = wine.run("win32_checks.exe", ["set-handler", "http", "https", "mailto", "tel",
                                       ".orvanetest", "Folder", "Directory"])
    expect(rc == 0, f"set-handler: exit {rc}")
    out = wine.work / "records"
    out.mkdir(exist_ok=True)
    items = wine.work / "items ü"
    items.mkdir(exist_ok=True)
    doc = items / "doc ü.orvanetest"
    doc.write_text("x")

    def hand_out(how, text, record):
        f = wine.work / "item.txt"
        f.write_bytes(text.encode("utf-8") + b"\n")
        return wine.run("win32_checks.exe", [how, windows_path(f)],
                        {"ORVANE_ARGS_RECORD": windows_path(record)})

    refused = [("open", u) for u in REFUSED_URLS] + [
        ("open-path", "doc.orvanetest"), ("open-path", windows_path(items / "missing.orvanetest")),
        ("open-path", ""), ("reveal", "doc.orvanetest"), ("reveal", "C:missing"),
        ("reveal", windows_path(items / "missing.orvanetest"))]
    for n, (how, text) in enumerate(refused):
        rc = hand_out(how, text, out / f"refused{n}.json")
        expect(rc == 2, f"{how} {text!r}: exit {rc}, not refused")

    handed = [("open", url, want) for url, want in OPENED_URLS] + [
        ("open-path", windows_path(doc), windows_path(doc)),
        ("reveal", windows_path(doc), windows_path(items))]
    for n, (how, text, want) in enumerate(handed):
        record = out / f"opened{n}.json"
        rc = hand_out(how, text, record)
        expect(rc == 0, f"{how} {text!r}: exit {rc}")
        rec = json.loads(wait_for(lambda: read_text(record), 20, f"the handler for {text!r}"))
        print(f"{how} {text!r} -> {rec['args']!r}")
        expect(rec["args"] == [want], f"{text!r}: handler got {rec['args']!r}, want {[want]!r}")
    left = sorted(p.name for p in out.glob("refused*"))
    expect(not left, f"a refused item reached a handler: {left!r}")


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--state", type=Path, required=True)
    ap.add_argument("--bin", type=Path, required=True)
    ap.add_argument("case", choices=sorted(CASES))
    a = ap.parse_args()
    wine = Wine(a.state.resolve(), a.bin.resolve(), a.case)
    return run_case(wine, lambda: CASES[a.case](wine))


def run_case(wine: Wine, run) -> int:
    """Runs one case and stops every Wine process it left: 0 when it passed, 1 when it failed."""
    try:
        run()
    except CaseFailed as e:
        print(f"FAILED: {e}\n(logs: {wine.logs})", file=sys.stderr)
        return 1
    finally:
        wine.stop_all()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
