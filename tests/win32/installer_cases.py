#!/usr/bin/env python3
"""The Windows installer, its uninstaller and the portable zip, under Wine, a fresh prefix per case:

    installer_cases.py --state <dir> --bin <dir> --keeper <exe> --setup <exe> --zip <zip>
                       --files <list> --old-setup <exe> --probe <exe> --fake-dir <dir> <case>

Each case makes its own prefix and X display (client_prefix.py) in <dir>, set to Windows 10,
and removes them at the end. Wine's exit codes are not trusted alone (a program that cannot start
still gives 0): every case looks at the files, the registry and the shortcut itself.
"""

import argparse
import hashlib
import json
import shutil
import struct
import subprocess
import sys
import time
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import client_prefix  # noqa: E402
from client_cases import Engine, shared_display, wine_user  # noqa: E402
from wine_cases import (Wine, expect, read_text, run_case, wait_for,  # noqa: E402
                        windows_path)

PRODUCT = "Talvern Funded"
IDENTIFIER = "com.talvernfunded.terminal"
VERSION = "1.0.0"
OLD_VERSION = "0.9.0"
PUBLISHER = "Talvern Funded"
EXE = "orvane-trader.exe"
UNINSTALL_KEY = ("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                 + IDENTIFIER)
SCHEME_KEY = "HKEY_CURRENT_USER\\Software\\Classes\\talvernfunded"
WEBVIEW2_CLIENT = "Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
SETUP_TITLE = PRODUCT + " Setup"
UNINSTALL_TITLE = PRODUCT + " Uninstall"
# What "ours" looks like in a file name or the registry.
OUR_NAMES = ("talvernfunded", "talvern funded", "orvane")

EXIT_CANNOT_RUN = 2
EXIT_STILL_RUNNING = 3
EXIT_WRITE_FAILED = 4


def say(what):
    print(f"{time.strftime('%H:%M:%S')} {what}", flush=True)


def sha256(path: Path) -> str:
    return hashlib.sha256(path.read_bytes()).hexdigest()


class Machine:
    """One prefix, as one user's Windows 10 machine."""

    def __init__(self, wine: Wine, opts):
        self.wine, self.opts = wine, opts
        self.user = wine_user(wine)
        home = wine.prefix / "drive_c/users" / self.user
        self.home = home
        self.win_home = f"C:\\users\\{self.user}"
        self.install_dir = home / "AppData/Local/Programs" / PRODUCT
        self.win_install_dir = f"{self.win_home}\\AppData\\Local\\Programs\\{PRODUCT}"
        self.win_exe = f"{self.win_install_dir}\\{EXE}"
        self.shortcut = (home / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs" /
                         f"{PRODUCT}.lnk")
        self.roaming = home / "AppData/Roaming" / IDENTIFIER
        self.local = home / "AppData/Local" / IDENTIFIER
        self.display = shared_display(wine)

    def run_windows(self, program, args=(), seconds=60, name=None, env=None):
        """A program named by its Windows path (the path the installer compares running clients
        with), waited for."""
        return self.wine.wait(self.start_windows(program, args, name, env), seconds)

    def start_windows(self, program, args=(), name=None, env=None):
        w = self.wine
        w.count += 1
        label = f"{w.count:02d}-{name or program.rsplit(chr(92), 1)[-1]}"
        full = dict(w.env)
        full.update({"DISPLAY": self.display.name}, **(env or {}))
        out = open(w.logs / f"{label}.out", "wb")
        err = open(w.logs / f"{label}.err", "wb")
        p = subprocess.Popen(["wine", program, *args], env=full, cwd=w.work,
                             stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        p.label = label
        w.started.append(p)
        return p

    def setup(self, setup_exe, args=("/S",), seconds=60):
        began = time.monotonic()
        rc = self.wine.run(str(setup_exe), list(args), {"DISPLAY": self.display.name},
                           seconds=seconds, name=Path(setup_exe).stem)
        say(f"{Path(setup_exe).name} {' '.join(args)}: exit {rc} after "
            f"{time.monotonic() - began:.1f} s")
        return rc

    def registered_uninstall(self, which="QuietUninstallString", extra=""):
        """Runs the uninstall command exactly as registered (a batch file keeps its command line
        as it is: `_?=` must reach the uninstaller unquoted) and gives its exit code."""
        command = self.query(UNINSTALL_KEY)[UNINSTALL_KEY][which][1]
        if extra:
            # Options go before `_?=`, which must be the last one.
            path_and_options, at = command.split(" _?=", 1)
            command = f"{path_and_options} {extra} _?={at}"
        return self.run_command_line(command, "uninstall")

    def run_command_line(self, command, name):
        """A command line exactly as written, through a batch file (Wine quotes each argument it
        is given that holds a space; `/D=` and `_?=` must arrive unquoted); its exit code."""
        batch = self.wine.work / f"{name}.cmd"
        # The batch file's first line leaves a mark: a run without it is Wine failing to start
        # cmd.exe at all (seen once under a full test run, exit 1 at once, nothing printed), and
        # that start, and only that, is tried again.
        ran = self.wine.work / f"{name}.ran"
        batch.write_bytes(f'type nul > "{windows_path(ran)}"\r\n{command}\r\n'
                          f"exit /b %errorlevel%\r\n".encode())
        for attempt in range(3):
            ran.unlink(missing_ok=True)
            began = time.monotonic()
            rc = self.run_windows("cmd", ["/q", "/c", windows_path(batch)], seconds=60, name=name)
            say(f"{name} ({command}): exit {rc} after {time.monotonic() - began:.1f} s")
            if ran.exists():
                break
            say(f"Wine did not start cmd.exe (attempt {attempt + 1}); again")
        ran.unlink(missing_ok=True)
        return rc

    def query(self, key, missing_ok=False):
        """`reg query <key> /s` as {key: {value name: (type, data)}} (None for a key that is not
        there, when missing_ok). Under a full test run Wine has been seen failing to start
        reg.exe itself ("Application could not be started"): that start, and only that, is tried
        again."""
        for attempt in range(3):
            p = self.wine.start("reg", ["query", key, "/s"], name="reg-query")
            rc = self.wine.wait(p, 30)
            out = self.wine.output(p)
            if rc == 0 or b"could not be started" not in out:
                break
            say(f"Wine could not start reg.exe (attempt {attempt + 1}); again")
        if rc != 0 and missing_ok:
            return None
        expect(rc == 0, f"reg query {key}: exit {rc}")
        return parse_reg_query(out.decode("utf-8"))

    def reg(self, *args):
        for attempt in range(3):
            p = self.wine.start("reg", list(args), name="reg")
            rc = self.wine.wait(p, 30)
            if rc == 0 or b"could not be started" not in self.wine.output(p):
                break
            say(f"Wine could not start reg.exe (attempt {attempt + 1}); again")
        expect(rc == 0, f"reg {' '.join(args)}: exit {rc}")

    def key(self, key):
        """The key's values; None when there is no such key."""
        tree = self.query(key, missing_ok=True)
        return None if tree is None else tree.get(key, {})

    def flush_registry(self):
        """Stops the wineserver, which writes the registry files (user.reg) to disk."""
        env = self.wine.env
        subprocess.run(["wineserver", "-k"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)

    def files(self):
        root = self.wine.prefix / "drive_c"
        return {str(p.relative_to(root)) for p in root.rglob("*")}


def parse_reg_query(text):
    """`reg query /s` output as {key: {value name: (type, data)}}, as wine_cases.reg_query."""
    tree, current = {}, None
    for line in text.replace("\r", "").split("\n"):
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


def files_built(opts):
    """name in the installation folder -> the build's file."""
    pairs = [line.split("|", 1) for line in Path(opts.files).read_text().splitlines() if line]
    return {name: Path(source) for name, source in pairs}


# --- the shortcut, read from its file -------------------------------------------------------

APP_USER_MODEL = bytes.fromhex("55284c9f799f394ba8d0e1d42de1d5f3")


def read_shortcut(path: Path):
    """The target, working folder and AppUserModelID of a shell link, from its bytes."""
    b = path.read_bytes()
    expect(len(b) >= 0x4C and struct.unpack_from("<I", b, 0)[0] == 0x4C, "not a shell link")
    flags = struct.unpack_from("<I", b, 0x14)[0]
    at, link = 0x4C, {}
    if flags & 0x1:
        at += 2 + struct.unpack_from("<H", b, at)[0]
    if flags & 0x2:
        size, header, _, _, local, _, suffix = struct.unpack_from("<7I", b, at)
        if header >= 0x24:
            local_u = struct.unpack_from("<I", b, at + 28)[0]
            end = b.index(b"\0\0", at + local_u)
            end += (end - (at + local_u)) % 2
            link["target"] = b[at + local_u:end].decode("utf-16-le")
        else:
            path_bytes = b[at + local:b.index(b"\0", at + local)]
            link["target"] = (path_bytes + b[at + suffix:b.index(b"\0", at + suffix)]).decode()
        at += size
    unit = 2 if flags & 0x80 else 1
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "working_dir"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", b, at)[0]
            raw = b[at + 2:at + 2 + count * unit]
            # Wine counts the string's NUL too, Windows does not.
            link[name] = raw.decode("utf-16-le" if unit == 2 else "latin-1").rstrip("\0")
            at += 2 + count * unit
    while True:
        size = struct.unpack_from("<I", b, at)[0]
        if size < 4:
            break
        if struct.unpack_from("<I", b, at + 4)[0] == 0xA0000009:
            store, s = b[at + 8:at + size], 0
            while struct.unpack_from("<I", store, s)[0]:
                ssize = struct.unpack_from("<I", store, s)[0]
                if store[s + 8:s + 24] == APP_USER_MODEL:
                    v = s + 24
                    while struct.unpack_from("<I", store, v)[0]:
                        vsize, pid = struct.unpack_from("<II", store, v)
                        vt, _, chars = struct.unpack_from("<HHI", store, v + 9)
                        if pid == 5 and vt == 0x1F:
                            text = store[v + 17:v + 17 + 2 * chars].decode("utf-16-le")
                            link["app_id"] = text.rstrip("\0")
                        v += vsize
                s += ssize
        at += size
    return link


# --- checks shared by the cases -------------------------------------------------------------


def check_installed(m: Machine, opts, version=VERSION, files=None):
    """The files in place, byte for byte the build's; the scheme and the Apps & features entry;
    the shortcut's target and AppUserModelID."""
    files = files or files_built(opts)
    expect(m.install_dir.is_dir(), f"no {m.install_dir}")
    found = sorted(p.name for p in m.install_dir.iterdir())
    expect(found == sorted([*files, "uninstall.exe"]), f"installed files {found!r}")
    for name, source in files.items():
        expect((m.install_dir / name).read_bytes() == source.read_bytes(),
               f"{name} differs from the build's {source}")

    scheme = {k: m.query(SCHEME_KEY).get(k) for k in
              (SCHEME_KEY, SCHEME_KEY + "\\shell\\open\\command")}
    expect(scheme == {
        SCHEME_KEY: {"(Default)": ("REG_SZ", f"URL:{IDENTIFIER} protocol"),
                     "URL Protocol": ("REG_SZ", "")},
        SCHEME_KEY + "\\shell\\open\\command": {"(Default)": ("REG_SZ", f'"{m.win_exe}" "%1"')},
    }, f"scheme key {scheme!r}")

    entry = m.key(UNINSTALL_KEY)
    expect(entry is not None, "no uninstall entry")
    size_kb = int(entry.get("EstimatedSize", ("", "0"))[1], 16)
    on_disk = sum(p.stat().st_size for p in m.install_dir.iterdir()) / 1024
    expect(abs(size_kb - on_disk) <= len(files) + 1, f"EstimatedSize {size_kb} KiB, {on_disk:.0f} on disk")
    uninstaller = f'"{m.win_install_dir}\\uninstall.exe"'
    want = {
        "DisplayName": ("REG_SZ", PRODUCT),
        "DisplayVersion": ("REG_SZ", version),
        "Publisher": ("REG_SZ", PUBLISHER),
        "DisplayIcon": ("REG_SZ", f"{m.win_exe},0"),
        "InstallLocation": ("REG_SZ", m.win_install_dir),
        "UninstallString": ("REG_SZ", f"{uninstaller} _?={m.win_install_dir}"),
        "QuietUninstallString": ("REG_SZ", f"{uninstaller} /S _?={m.win_install_dir}"),
        "EstimatedSize": entry.get("EstimatedSize"),
        "NoModify": ("REG_DWORD", "0x1"),
        "NoRepair": ("REG_DWORD", "0x1"),
    }
    expect(entry == want, f"uninstall entry {entry!r}, want {want!r}")

    link = read_shortcut(m.shortcut)
    expect(link.get("target", "").lower() == m.win_exe.lower(), f"shortcut target {link!r}")
    expect(link.get("working_dir", "").lower() == m.win_install_dir.lower(),
           f"shortcut working folder {link!r}")
    expect(link.get("app_id") == IDENTIFIER, f"shortcut AppUserModelID {link!r}")
    return link


def nothing_of_ours_in(text: str):
    low = text.lower()
    return [n for n in OUR_NAMES if n in low]


def to_windows_10(m: Machine):
    m.reg("add", "HKCU\\Software\\Wine", "/v", "Version", "/d", "win10", "/f")


# --- cases ------------------------------------------------------------------------------------


def case_silent_install(m: Machine, opts):
    """On Windows 7 (a new prefix's version) Setup refuses with 2 and writes nothing. On
    Windows 10 a silent install puts the build's files, the scheme, the Apps & features entry and
    the shortcut in place, without any dialog; the installed client, started from its installed
    path, shows its own no-runtime message and ends with 1. The portable zip holds the same
    files."""
    rc = m.setup(opts.setup)
    expect(rc == EXIT_CANNOT_RUN, f"on Windows 7: exit {rc}, want {EXIT_CANNOT_RUN}")
    expect(not m.install_dir.exists() and m.key(UNINSTALL_KEY) is None,
           "Setup wrote something on Windows 7")
    to_windows_10(m)

    rc = m.setup(opts.setup)
    expect(rc == 0, f"silent install: exit {rc}")
    link = check_installed(m, opts)
    say(f"shortcut: {json.dumps(link)}")

    with zipfile.ZipFile(opts.zip) as z:
        names = sorted(z.namelist())
        built = files_built(opts)
        expect(names == sorted(f"{PRODUCT}/{n}" for n in built), f"zip entries {names!r}")
        for n, source in built.items():
            expect(z.read(f"{PRODUCT}/{n}") == source.read_bytes(), f"zip: {n} differs")
    for artefact in (Path(opts.setup), Path(opts.zip)):
        line = (artefact.parent / (artefact.name + ".sha256")).read_text()
        expect(line == f"{sha256(artefact)}  {artefact.name}\n", f"{artefact.name}.sha256: {line!r}")

    # The client registers the scheme itself once it starts, with the same code as
    # win32_checks' `register` (which names print_args.exe): the same keys as Setup's.
    setup_wrote = m.query(SCHEME_KEY)
    m.reg("delete", SCHEME_KEY, "/f")
    rc = m.wine.run("win32_checks.exe", ["register", IDENTIFIER, "talvernfunded"])
    expect(rc == 0, f"register: exit {rc}")
    client_writes = json.loads(json.dumps(m.query(SCHEME_KEY)).replace(
        json.dumps(windows_path(m.wine.bin / "print_args.exe"))[1:-1],
        json.dumps(m.win_exe)[1:-1]))
    expect(client_writes == json.loads(json.dumps(setup_wrote)),
           f"the client writes {client_writes!r}, Setup wrote {setup_wrote!r}")
    box = m.wine.work / "no_runtime.json"
    reader = m.wine.start("dialog_reader.exe", [windows_path(box), PRODUCT, "90"],
                          {"DISPLAY": m.display.name})
    client = m.start_windows(m.win_exe, name="installed-client")
    expect(m.wine.wait(reader, 100) == 0, "no message box from the installed client")
    rc = m.wine.wait(client, 30)
    text = " ".join(json.loads(read_text(box))["texts"])
    say(f"installed client: exit {rc}, message {text!r}")
    expect(rc == 1, f"installed client: exit {rc}, want 1")
    expect("WebView2 Runtime" in text and "not installed" in text, f"message {text!r}")
    err = (m.wine.logs / f"{client.label}.err").read_text(errors="replace")
    expect("the Microsoft Edge WebView2 Runtime is not installed" in err, f"stderr {err!r}")


RUNTIME_ROWS = [
    # (what, reg add arguments or None, Setup tells the user the runtime is missing)
    ("no runtime", [], True),
    ("per machine, 32-bit view",
     [["HKLM\\SOFTWARE\\" + WEBVIEW2_CLIENT, "/v", "pv", "/d", "120.0.2210.144", "/reg:32"]],
     False),
    ("per machine, 64-bit view",
     [["HKLM\\SOFTWARE\\" + WEBVIEW2_CLIENT, "/v", "pv", "/d", "120.0.2210.144", "/reg:64"]],
     False),
    ("per user", [["HKCU\\Software\\" + WEBVIEW2_CLIENT, "/v", "pv", "/d", "120.0.2210.144"]],
     False),
    ("0.0.0.0 and empty",
     [["HKLM\\SOFTWARE\\" + WEBVIEW2_CLIENT, "/v", "pv", "/d", "0.0.0.0", "/reg:32"],
      ["HKLM\\SOFTWARE\\" + WEBVIEW2_CLIENT, "/v", "pv", "/d", "0.0.0.0", "/reg:64"],
      ["HKCU\\Software\\" + WEBVIEW2_CLIENT, "/v", "pv", "/d", ""]], True),
]


def case_runtime_check(m: Machine, opts):
    """Interactive installs (Setup's window closes by itself when done): where the Evergreen
    runtime's `pv` says it is installed, no question; where it is missing, empty or 0.0.0.0, a
    message in plain words with Microsoft's download page, then Setup ends with 0."""
    to_windows_10(m)
    for row, (what, keys, missing) in enumerate(RUNTIME_ROWS):
        for view in ("/reg:32", "/reg:64"):
            m.wine.run("reg", ["delete", "HKLM\\SOFTWARE\\" + WEBVIEW2_CLIENT, "/f", view],
                       name="reg")
        m.wine.run("reg", ["delete", "HKCU\\Software\\" + WEBVIEW2_CLIENT, "/f"], name="reg")
        for k in keys:
            m.reg("add", *k, "/f")
        box = m.wine.work / f"runtime-{row}.json"
        box.unlink(missing_ok=True)
        reader = m.wine.start("dialog_reader.exe", [windows_path(box), SETUP_TITLE, "60"],
                              {"DISPLAY": m.display.name}) if missing else None
        rc = m.setup(opts.setup, args=(), seconds=90)
        expect(rc == 0, f"{what}: exit {rc}")
        if missing:
            expect(m.wine.wait(reader, 30) == 0, f"{what}: no message")
            text = " ".join(json.loads(read_text(box))["texts"])
            say(f"{what}: {text!r}")
            for words in ("Microsoft Edge WebView2 Runtime", "not installed",
                          "https://developer.microsoft.com/microsoft-edge/webview2/"):
                expect(words in text, f"{what}: the message does not say {words!r}: {text!r}")
        else:
            say(f"{what}: Setup ended by itself, no message")
        expect(m.key(UNINSTALL_KEY) is not None, f"{what}: not installed")


def user_files(m: Machine):
    """The user's data that an update must keep: window state, permissions, zoom, and the web
    view's profile."""
    return {
        m.roaming / ".window-state.json": b'{"x":120,"y":90,"width":1100,"height":720}',
        m.roaming / ".permissions.json": b'{"https://app.talvernfunded.com":{"camera":"deny"}}',
        m.roaming / ".zoom.json": b'{"zoom":1.25}',
        m.local / "EBWebView/Default/Cookies": b"session cookie",
    }


def write_user_files(m: Machine):
    for path, data in user_files(m).items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)


def user_files_kept(m: Machine):
    return all(p.exists() and p.read_bytes() == d for p, d in user_files(m).items())


def probe_lines(record: Path):
    return (read_text(record) or "").split()


def case_update(m: Machine, opts):
    """An older build, running: Setup asks it to close (it closes normally), replaces the files
    with the build's, keeps the user's files, and the entry shows the new version. The build's
    own client, running, closes as normally and writes its window state."""
    to_windows_10(m)
    rc = m.setup(opts.old_setup)
    expect(rc == 0, f"older build: exit {rc}")
    old_files = dict(files_built(opts), **{EXE: Path(opts.probe)})
    check_installed(m, opts, version=OLD_VERSION, files=old_files)
    write_user_files(m)

    record = m.wine.work / "probe.txt"
    probe = m.start_windows(m.win_exe, [windows_path(record), "close"], name="old-client")
    wait_for(lambda: "started" in probe_lines(record), 30, "the older client")
    rc = m.setup(opts.setup)
    expect(rc == 0, f"update: exit {rc}")
    expect(probe_lines(record) == ["started", "close", "closed"],
           f"the older client: {probe_lines(record)!r}")
    expect(m.wine.wait(probe, 10) == 0, "the older client did not end by itself")
    check_installed(m, opts)
    expect(user_files_kept(m), "the user's files changed")
    subkeys = m.query(UNINSTALL_KEY.rsplit("\\", 1)[0])
    ours = [k for k in subkeys if nothing_of_ours_in(k) or IDENTIFIER in k]
    expect(ours == [UNINSTALL_KEY], f"uninstall entries {ours!r}")

    # The build's own client, running from its installed path (against the simulated engine,
    # whose loader stands in for the installed one): Setup's request is its normal close, so it
    # writes its window state before it ends, and the files are the build's again afterwards.
    state_file = m.roaming / ".window-state.json"
    ours_before = state_file.read_bytes()
    shutil.copyfile(Path(opts.fake_dir) / "WebView2Loader.dll", m.install_dir / "WebView2Loader.dll")
    opened = [{"do": "wait_navigations", "count": 1}, {"do": "sleep", "ms": 300},
              {"do": "mark", "name": "opened"}]
    e = Engine(m.wine, opts, m.display, "installed_client", opened)
    client = m.start_windows(m.win_exe, name="installed-client", env=e.env)
    e.wait_event(lambda r: r.get("event") == "mark", 60, "the installed client's window")
    rc = m.setup(opts.setup)
    expect(rc == 0, f"update over the running client: exit {rc}")
    expect(m.wine.wait(client, 10) == 0, "the client did not end with 0")
    written = json.loads(state_file.read_text())
    say(f"window state the client wrote: {written!r}")
    expect(state_file.read_bytes() != ours_before and isinstance(written, dict),
           "the client wrote no window state")
    expect(e.events("controller_closed"), "the client's web view was not closed")
    check_installed(m, opts)


def case_still_running(m: Machine, opts):
    """A client that does not close: Setup asks, waits its 10 s, says so and ends with 3; it
    changed nothing and the client still runs (never ended by force). Interactive: Cancel to the
    question ends with 1 before the client is asked; OK, then the message that it still runs, and
    3 again. The uninstaller the same."""
    to_windows_10(m)
    m.setup(opts.old_setup)
    write_user_files(m)
    before = {p.name: p.read_bytes() for p in m.install_dir.iterdir()}
    record = m.wine.work / "probe.txt"
    probe = m.start_windows(m.win_exe, [windows_path(record), "stay"], name="stubborn-client")
    wait_for(lambda: "started" in probe_lines(record), 30, "the client")

    began = time.monotonic()
    rc = m.setup(opts.setup, seconds=60)
    took = time.monotonic() - began
    expect(rc == EXIT_STILL_RUNNING, f"silent: exit {rc}, want {EXIT_STILL_RUNNING}")
    expect(10 <= took < 40, f"Setup gave up after {took:.1f} s, want its 10 s and a little")
    expect(probe_lines(record) == ["started", "close"], f"the client: {probe_lines(record)!r}")
    expect(probe.poll() is None, "the client was ended")

    # Interactive, the question answered with Cancel: 1, and the client was not asked.
    box = m.wine.work / "cancelled.json"
    go = m.wine.work / "go"
    go.write_text("")
    ask = m.wine.start("dialog_reader.exe",
                       [windows_path(box), SETUP_TITLE, "60", windows_path(go), "cancel"],
                       {"DISPLAY": m.display.name})
    rc = m.setup(opts.setup, args=(), seconds=60)
    expect(m.wine.wait(ask, 30) == 0, "no question")
    expect(rc == 1, f"cancelled: exit {rc}, want 1")
    expect(probe_lines(record) == ["started", "close"], f"the client: {probe_lines(record)!r}")

    # Interactive: "Setup will close it" (OK), then, after the 10 s, "still running" (OK).
    box = m.wine.work / "question.json"
    ask = m.wine.start("dialog_reader.exe", [windows_path(box), SETUP_TITLE, "60"],
                       {"DISPLAY": m.display.name})
    setup = m.wine.start(str(opts.setup), [], {"DISPLAY": m.display.name}, name="setup-ui")
    expect(m.wine.wait(ask, 70) == 0, "no question")
    box2 = m.wine.work / "still.json"
    told = m.wine.start("dialog_reader.exe", [windows_path(box2), SETUP_TITLE, "60"],
                        {"DISPLAY": m.display.name})
    expect(m.wine.wait(told, 70) == 0, "no message that it still runs")
    rc = m.wine.wait(setup, 30)
    asked = " ".join(json.loads(read_text(box))["texts"])
    still = " ".join(json.loads(read_text(box2))["texts"])
    say(f"interactive: exit {rc}; {asked!r}; {still!r}")
    expect(rc == EXIT_STILL_RUNNING, f"interactive: exit {rc}")
    expect("is running" in asked and "close it" in asked, f"question {asked!r}")
    expect("still running" in still and "Nothing was changed" in still, f"message {still!r}")
    expect(probe.poll() is None, "the client was ended")

    # The uninstaller the same way, through its registered quiet command.
    rc = m.registered_uninstall()
    expect(rc == EXIT_STILL_RUNNING, f"uninstall: exit {rc}, want {EXIT_STILL_RUNNING}")
    expect(probe_lines(record) == ["started", "close", "close", "close"] and probe.poll() is None,
           f"the client: {probe_lines(record)!r}")

    after = {p.name: p.read_bytes() for p in m.install_dir.iterdir()}
    expect(after == before, "the installation changed although the client still ran")
    expect(m.key(UNINSTALL_KEY)["DisplayVersion"] == ("REG_SZ", OLD_VERSION), "version changed")
    expect(user_files_kept(m), "the user's files changed")
    (record.parent / (record.name + ".quit")).write_text("")
    expect(m.wine.wait(probe, 10) == 0, "the client did not end when told to")


def case_write_failure(m: Machine, opts):
    """A file that cannot be written (a folder where the executable goes): a silent install
    ends with 4, asks nothing, and registers nothing."""
    to_windows_10(m)
    (m.install_dir / EXE).mkdir(parents=True)
    rc = m.setup(opts.setup, seconds=60)
    expect(rc == EXIT_WRITE_FAILED, f"exit {rc}, want {EXIT_WRITE_FAILED}")
    expect(m.key(UNINSTALL_KEY) is None, "an uninstall entry was written")
    expect(not m.shortcut.exists(), "a shortcut was written")


def case_uninstall(m: Machine, opts):
    """The registered quiet uninstall removes the files, the shortcut, the entry and the scheme,
    keeps the user's data, and ends with 0 once it is done. With /PURGE the data goes too; a
    scheme key that opens another program stays. In the end nothing of ours is left in the
    prefix's files or in user.reg."""
    to_windows_10(m)
    m.flush_registry()
    expect(not nothing_of_ours_in((m.wine.prefix / "user.reg").read_text(errors="replace")),
           "ours in user.reg before installing")
    clean = m.files()

    rc = m.setup(opts.setup)
    check_installed(m, opts)
    write_user_files(m)
    rc = m.registered_uninstall()
    expect(rc == 0, f"uninstall: exit {rc}")
    # Done when the command returned: nothing of the installation left but its own file and
    # folder, which go once the uninstaller has ended.
    expect(m.key(UNINSTALL_KEY) is None and m.key(SCHEME_KEY) is None, "keys left")
    expect(not m.shortcut.exists(), "shortcut left")
    left = sorted(p.name for p in m.install_dir.iterdir()) if m.install_dir.exists() else []
    expect(left in ([], ["uninstall.exe"]), f"left in the installation folder: {left!r}")
    wait_for(lambda: not m.install_dir.exists(), 30, "the installation folder to go")
    expect(user_files_kept(m), "the user's data was removed")

    # Interactive, as from Settings → Apps: the confirmation page (Uninstall), Yes to removing
    # the data, the last page (Close).
    rc = m.setup(opts.setup)
    check_installed(m, opts)
    go = m.wine.work / "go"
    go.write_text("")
    confirm = m.wine.start("dialog_reader.exe", [windows_path(m.wine.work / "confirm.json"),
                                                 f"{UNINSTALL_TITLE}: Confirmation", "60"],
                           {"DISPLAY": m.display.name})
    question = m.wine.start("dialog_reader.exe", [windows_path(m.wine.work / "question.json"),
                                                  UNINSTALL_TITLE, "60", windows_path(go), "yes"],
                            {"DISPLAY": m.display.name})
    done = m.wine.start("dialog_reader.exe", [windows_path(m.wine.work / "done.json"),
                                              f"{UNINSTALL_TITLE}: Completed", "60"],
                        {"DISPLAY": m.display.name})
    rc = m.registered_uninstall("UninstallString")
    expect(rc == 0, f"interactive uninstall: exit {rc}")
    expect(all(m.wine.wait(p, 30) == 0 for p in (confirm, question, done)), "no pages")
    asked = " ".join(json.loads(read_text(m.wine.work / "question.json"))["texts"])
    say(f"interactive uninstall asked {asked!r}")
    expect("Also remove your" in asked and "sign-in" in asked, f"question {asked!r}")
    expect(not m.roaming.exists() and not m.local.exists(), "Yes kept the user's data")
    expect(m.key(UNINSTALL_KEY) is None, "entry left")
    wait_for(lambda: not m.install_dir.exists(), 30, "the installation folder to go")
    write_user_files(m)

    rc = m.setup(opts.setup)
    check_installed(m, opts)
    other = '"C:\\Program Files\\Other\\other.exe" "%1"'
    m.reg("add", SCHEME_KEY + "\\shell\\open\\command", "/ve", "/d", other, "/f")
    rc = m.registered_uninstall(extra="/PURGE")
    expect(rc == 0, f"uninstall /PURGE: exit {rc}")
    kept = m.key(SCHEME_KEY + "\\shell\\open\\command")
    expect(kept == {"(Default)": ("REG_SZ", other)}, f"the other program's scheme key {kept!r}")
    expect(not m.roaming.exists() and not m.local.exists(), "the user's data is still there")
    wait_for(lambda: not m.install_dir.exists(), 30, "the installation folder to go")
    m.reg("delete", SCHEME_KEY, "/f")

    m.flush_registry()
    left = sorted(m.files() - clean)
    expect(left == [], f"left in the prefix: {left!r}")
    found = nothing_of_ours_in((m.wine.prefix / "user.reg").read_text(errors="replace"))
    expect(not found, f"user.reg still names {found!r}")


def case_custom_folder(m: Machine, opts):
    """/D= installs elsewhere; the next Setup without it updates that installation (its
    InstallLocation), not a second one in the default folder; its uninstaller removes it."""
    to_windows_10(m)
    default = m.install_dir
    m.install_dir = m.wine.prefix / "drive_c/Apps/Talvern Funded 2"
    m.win_install_dir = "C:\\Apps\\Talvern Funded 2"
    m.win_exe = f"{m.win_install_dir}\\{EXE}"
    rc = m.run_command_line(f'"{windows_path(Path(opts.setup))}" /S /D={m.win_install_dir}',
                            "setup-elsewhere")
    expect(rc == 0, f"/D=: exit {rc}")
    check_installed(m, opts)
    rc = m.setup(opts.setup)
    expect(rc == 0, f"update: exit {rc}")
    check_installed(m, opts)
    expect(not default.exists(), f"a second installation in {default}")
    rc = m.registered_uninstall()
    expect(rc == 0, f"uninstall: exit {rc}")
    wait_for(lambda: not m.install_dir.exists(), 30, "the installation folder to go")
    expect((m.wine.prefix / "drive_c/Apps").is_dir(), "the folder above it went too")


CASES = {
    "silent_install": case_silent_install,
    "runtime_check": case_runtime_check,
    "update": case_update,
    "still_running": case_still_running,
    "write_failure": case_write_failure,
    "uninstall": case_uninstall,
    "custom_folder": case_custom_folder,
}


def main():
    ap = argparse.ArgumentParser()
    for name in ("state", "bin", "keeper", "setup", "zip", "files", "old_setup", "probe",
                 "fake_dir"):
        ap.add_argument("--" + name.replace("_", "-"), type=Path, required=True)
    ap.add_argument("case", choices=sorted(CASES))
    # The simulated engine of the update case: the current runtime's interfaces.
    ap.set_defaults(runtime="current")
    opts = ap.parse_args()
    state = opts.state.resolve()
    began = time.monotonic()
    rc = client_prefix.setup(state, str(opts.keeper))
    say(f"prefix ready in {time.monotonic() - began:.1f} s (wineboot exit {rc})")
    try:
        wine = Wine(state, opts.bin.resolve(), opts.case)
        return run_case(wine, lambda: CASES[opts.case](Machine(wine, opts), opts))
    finally:
        client_prefix.cleanup(state)
        say(f"case done in {time.monotonic() - began:.1f} s")


if __name__ == "__main__":
    sys.exit(main())
