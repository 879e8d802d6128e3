#!/usr/bin/env python3
"""The Windows client, orvane-trader.exe, under Wine and Xvfb with openbox.

    client_cases.py --state <dir> --bin <dir> --client <exe> --fake-dir <dir> --page <html> <case>

- no_runtime: the client beside the real WebView2Loader.dll, in a prefix without the WebView2
  Runtime (what Wine has);
- navigation, handover_and_close: the client beside the simulated engine (fake_webview2), which
  runs the steps of a script this driver writes and records what the client did.

The simulated engine is a test fixture, not the real engine: docs/windows.md lists what a
Windows machine with the runtime has to show for real.
"""

import argparse
import faulthandler
import json
import shutil
import sys
import time
from pathlib import Path
from urllib.parse import quote

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "integration"))
from harness.display import Display  # noqa: E402
from wine_cases import (CaseFailed, Wine, expect, read_text, records, run_case,  # noqa: E402
                        wait_for, windows_path)

IDENTIFIER = "com.talvernfunded.terminal"
TITLE = "Talvern Funded"
START = "http://app.localhost/index.html"
FATAL = "desktop aplikacija nije mogla da se pokrene: "


def say(what):
    """Progress, so that a case stopped by its deadline shows how far it came."""
    print(f"{time.strftime('%H:%M:%S')} {what}", flush=True)


def shared_display(wine: Wine) -> Display:
    """The display that client_prefix.py started for the whole run (Wine's desktop uses it)."""
    state = wine.prefix.parent
    display = Display(workdir=str(state / "x"))
    display.name = json.loads((state / "display.json").read_text())["name"]
    return display


def roaming(wine: Wine) -> Path:
    return wine.prefix / "drive_c/users" / wine_user(wine) / "AppData/Roaming" / IDENTIFIER


def wine_user(wine: Wine) -> str:
    users = [p.name for p in (wine.prefix / "drive_c/users").iterdir()
             if p.name not in ("Public",) and p.is_dir()]
    expect(len(users) == 1, f"one Wine user, found {users!r}")
    return users[0]


class Engine:
    """A run of the client against the simulated engine, with its script and its record."""

    def __init__(self, wine: Wine, opts, display: Display, name: str, steps):
        self.script = wine.work / f"{name}.script.jsonl"
        self.record = wine.work / f"{name}.record.jsonl"
        self.launches = wine.work / f"{name}.launches"
        for p in (self.script, self.record):
            p.unlink(missing_ok=True)
        shutil.rmtree(self.launches, ignore_errors=True)
        self.launches.mkdir()
        self.script.write_text("".join(json.dumps(s) + "\n" for s in steps), encoding="utf-8")
        self.wine, self.opts, self.display, self.name = wine, opts, display, name
        self.env = {
            "DISPLAY": display.name,
            "ORVANE_FAKE_WEBVIEW2_SCRIPT": windows_path(self.script),
            "ORVANE_FAKE_WEBVIEW2_RECORD": windows_path(self.record),
            # The default handler of http, https, mailto and tel is print_args.exe.
            "ORVANE_ARGS_RECORD_DIR": windows_path(self.launches),
            # Wine's notes on the system calls that it only acknowledges (the AppUserModelID).
            "WINEDEBUG": "-all,fixme+shcore",
            # "older": a runtime that has only the base interfaces.
            "ORVANE_FAKE_WEBVIEW2_RUNTIME": opts.runtime,
        }

    def start(self, args=(), name=None):
        return self.wine.start(str(Path(self.opts.fake_dir) / "orvane-trader.exe"), args,
                               self.env, name=name or self.name)

    def events(self, kind=None):
        return [r for r in records(self.record) if kind is None or r.get("event") == kind]

    def wait_event(self, pred, seconds, what):
        try:
            return wait_for(lambda: next((r for r in records(self.record) if pred(r)), None),
                            seconds, what)
        except CaseFailed as failed:
            # Say how far the run got, so a rare failure can be told from a slow machine.
            seen = [r.get("event") for r in records(self.record)]
            ended = [(getattr(p, "label", "?"), p.poll()) for p in self.wine.started]
            raise CaseFailed(f"{failed}; the engine recorded {len(seen)} events, the last "
                             f"{seen[-5:]!r}; processes (label, exit or None): {ended!r}") from None

    def launched(self):
        return sorted(json.loads(p.read_text(encoding="utf-8"))["args"][0]
                      for p in self.launches.glob("launch-*.json"))


def set_url_handlers(wine: Wine):
    rc = wine.run("win32_checks.exe", ["set-handler", "http", "https", "mailto", "tel"])
    expect(rc == 0, f"set-handler: exit {rc}")


def case_no_runtime(wine: Wine, opts):
    """With the real loader and no WebView2 Runtime: a message box that says so and where to get
    it, no window of the client's own, then the start-up failure message and status 1, and no
    window-state file (no exit step ran)."""
    state_file = roaming(wine) / ".window-state.json"
    state_file.unlink(missing_ok=True)
    box = wine.work / "no_runtime.dialog.json"
    go = wine.work / "no_runtime.dismiss"
    for p in (box, go):
        p.unlink(missing_ok=True)
    display = shared_display(wine)
    reader = wine.start("dialog_reader.exe", [windows_path(box), TITLE, "90", windows_path(go)],
                        {"DISPLAY": display.name})
    started = time.monotonic()
    client = wine.start(opts.client, [], {"DISPLAY": display.name}, name="client")
    say("client started")
    say("waiting for the message box")
    wait_for(lambda: read_text(box), 100, "the message box")
    # The box is a window the X server sees, with the product's name as its title, and the
    # client's only one.
    x_box = display.wait_window(timeout=20, title=TITLE)
    expect(not x_box.maximized, "the message box is maximized like a main window")
    go.write_text("ok")
    expect(wine.wait(reader, 30) == 0, "no message box appeared")
    rc = wine.wait(client, 30)
    elapsed = time.monotonic() - started
    dialog = json.loads(read_text(box))
    print(f"message box: {dialog!r}; exit {rc} after {elapsed:.1f} s")
    text = " ".join(dialog["texts"])
    expect(dialog["title"] == TITLE, f"message box title {dialog['title']!r}")
    for words in ("WebView2 Runtime", "not installed", "https://developer.microsoft.com/"):
        expect(words in text, f"the message box does not say {words!r}: {text!r}")
    expect(dialog["other_windows"] == [], f"the client showed windows: {dialog['other_windows']!r}")
    expect(rc == 1, f"exit status {rc}, want 1")
    err = (wine.logs / f"{client.label}.err").read_text(encoding="utf-8", errors="replace")
    want = FATAL + "the Microsoft Edge WebView2 Runtime is not installed (0x80070002)\n"
    expect(err.endswith(want), f"stderr {err!r}, want it to end with {want!r}")
    expect(not state_file.exists(), "a window-state file was written")


OFF_BRAND = "https://example.org/elsewhere?q=1"
REDIRECT_FROM = "https://app.talvernfunded.com/login"
REDIRECT_TO = "https://evil.example/phish"
NEW_WINDOW = "https://example.org/new-window"
FLOOD = [f"https://example.org/flood-{i}" for i in range(1, 6)]
REFUSED_SILENTLY = ["file:///C:/windows/win.ini", "otherapp://open?x=1", "javascript:alert(1)"]


def case_navigation(wine: Wine, opts):
    """The first navigation is the start page, answered with its bytes from the built-in table;
    main-frame navigations off the brand are cancelled and reach the default handler once
    (http/https/mailto/tel) or not at all (file:, another app's scheme); an iframe's navigation
    is not asked; a new window is never made and its URL opens outside; the bridge refuses; a
    permission request is denied; other built-in paths are 404. Under Xvfb, X11 shows the
    window's title and maximized state."""
    # Opens maximized, as without a saved window (another case may have left one).
    (roaming(wine) / ".window-state.json").unlink(missing_ok=True)
    set_url_handlers(wine)
    checked = wine.work / "navigation.x11-checked"
    checked.unlink(missing_ok=True)
    steps = [
        {"do": "wait_navigations", "count": 1},
        {"do": "sleep", "ms": 300},
        {"do": "report", "name": "opened"},
        {"do": "mark", "name": "opened"},
        {"do": "wait_file", "path": windows_path(checked)},
        {"do": "navigate", "uri": OFF_BRAND},
        {"do": "navigate", "uri": "mailto:desk@example.org?subject=hi"},
        {"do": "navigate", "uri": "tel:+15550100"},
        *({"do": "navigate", "uri": u} for u in REFUSED_SILENTLY),
        {"do": "navigate", "uri": REDIRECT_FROM, "redirects": [REDIRECT_TO]},
        {"do": "frame_navigate", "uri": "https://iframe.example/ad"},
        {"do": "new_window", "uri": NEW_WINDOW},
        {"do": "new_window", "uri": "file:///C:/windows/win.ini"},
        # A page's script sending itself away in a loop, past the last gesture's 1.5 s: a few
        # launches, then none.
        {"do": "sleep", "ms": 1700},
        *({"do": "navigate", "uri": u, "user": False} for u in FLOOD),
        {"do": "message", "source": "https://app.talvernfunded.com/login",
         "json": {"id": 7, "cmd": "app:version", "args": None}},
        {"do": "message", "source": "https://other.example/",
         "json": {"id": 8, "cmd": "app:version", "args": None}},
        {"do": "permission"},
        {"do": "request", "uri": "http://app.localhost/missing.js"},
        {"do": "request", "uri": "http://app.localhost/"},
        {"do": "sleep", "ms": 1500},
        {"do": "mark", "name": "done"},
        {"do": "close"},
    ]
    display = shared_display(wine)
    e = Engine(wine, opts, display, "navigation", steps)
    client = e.start()
    say("client started")
    e.wait_event(lambda r: r.get("event") == "mark" and r["name"] == "opened", 60,
                 "the window to open")
    win = display.wait_window(timeout=30, title=TITLE)
    wait_for(lambda: win.maximized, 30, "the window to be maximized (X11 _NET_WM_STATE)")
    print(f"X11: {win.title!r}, state {sorted(win.state())}")
    display.screenshot(str(wine.logs / "navigation.png"))
    checked.write_text("ok")
    say("X11 checked; the script goes on")
    rc = wine.wait(client, 90)
    expect(rc == 0, f"exit status {rc}")

    navigates = e.events("navigate")
    expect([n["uri"] for n in navigates] == [START], f"the client navigated to {navigates!r}")
    env = e.events("create_environment")[0]
    expect(env["user_data_folder"].endswith(f"\\AppData\\Local\\{IDENTIFIER}\\EBWebView"),
           f"user data folder {env['user_data_folder']!r}")
    # Set before the engine starts, so every window and notification carries it. Wine keeps no
    # such ID (its call is a stub that answers S_OK): its own trace of the call shows the value.
    err = (wine.logs / f"{client.label}.err").read_text(encoding="utf-8", errors="replace")
    expect(f'SetCurrentProcessExplicitAppUserModelID L"{IDENTIFIER}"' in err,
           f"no AppUserModelID set in Wine's trace: {err[-800:]!r}")
    settings = {r["name"]: r["value"] for r in e.events("setting")}
    expect(settings.get("AreHostObjectsAllowed") is False, f"settings {settings!r}")
    expect(e.events("resource_filter")[0]["uri"] == "http://app.localhost/*", "resource filter")

    page = Path(opts.page).read_text(encoding="utf-8")
    served = {r["uri"]: r["response"] for r in e.events("resource_request")}
    expect(served.get(START, {}).get("body") == page, "the start page's bytes")
    expect(served[START]["status"] == 200 and
           served[START]["headers"] == "Content-Type: text/html; charset=utf-8",
           f"start page response {served[START]['status']} {served[START]['headers']!r}")
    expect(served.get("http://app.localhost/", {}).get("body") == page, "/ serves index.html")
    expect(served.get("http://app.localhost/missing.js", {}).get("status") == 404, "404")

    starts = {(r["uri"], r["redirect"]): r for r in e.events("navigation_starting")}
    expect(not starts[(START, False)]["cancelled"], "the start page was cancelled")
    for uri in [OFF_BRAND, "mailto:desk@example.org?subject=hi", "tel:+15550100",
                *REFUSED_SILENTLY]:
        expect(starts[(uri, False)]["cancelled"], f"{uri} was not cancelled")
    expect(not starts[(REDIRECT_FROM, False)]["cancelled"], "the brand's page was cancelled")
    expect(starts[(REDIRECT_TO, True)]["cancelled"], "the redirect off the brand went on")
    requested = [r["uri"] for r in e.events("network_request")]
    expect(REDIRECT_TO not in requested and OFF_BRAND not in requested,
           f"a refused URL was requested: {requested!r}")
    frame = e.events("frame_navigation_starting")[0]
    # Left alone: with ICoreWebView2_4 the client watches it (a download it leads to is known by
    # its URL), and never cancels it.
    expect(not frame["cancelled"] and frame["asked"] == (1 if opts.runtime == "current" else 0),
           f"an iframe's navigation: {frame!r}")
    new_windows = e.events("new_window_requested")
    expect(all(r["handled"] and not r["new_window"] for r in new_windows),
           f"new-window requests {new_windows!r}")
    replies = {r["json"]["id"]: r["json"] for r in e.events("post_web_message")}
    for i in (7, 8):
        expect(replies.get(i) == {"id": i, "ok": False, "error": "command app:version not allowed"},
               f"bridge reply {replies.get(i)!r}")
    expect(e.events("permission_requested")[0]["state"] == "deny", "permission not denied")

    opened = e.events("window")[0]
    expect(opened["title"] == TITLE and opened["maximized"] and opened["visible"] and
           opened["has_icon"], f"window {opened!r}")
    # 1000 x 640 logical pixels of client area at 96 dpi, plus the frame.
    expect(opened["min_track"][0] > 1000 and opened["min_track"][1] > 640,
           f"minimum track size {opened['min_track']!r}")

    time.sleep(1)  # handlers started by ShellExecuteEx may still be writing
    # Without a user gesture only the first three of the flood go out (three in any five s).
    want = sorted([OFF_BRAND, "mailto:desk@example.org?subject=hi", "tel:+15550100", REDIRECT_TO,
                   NEW_WINDOW, *FLOOD[:3]])
    got = e.launched()
    print(f"launched: {got!r}")
    expect(got == want, f"default-handler launches {got!r}, want {want!r}")


LINK = "talvernfunded://section/item?tab=2"
TRANSLATED = "https://app.talvernfunded.com/section/item?tab=2&desktop=1"
# Outside any ANSI code page: only the wide command line keeps it.
WIDE_LINK = "talvernfunded://section?q=日本"
WIDE_TRANSLATED = "https://app.talvernfunded.com/section?q=%E6%97%A5%E6%9C%AC&desktop=1"


BAR_LINK = "talvernfunded://section/item?pair=EUR|USD"
BAR_TRANSLATED = "https://app.talvernfunded.com/section/item?pair=EUR|USD&desktop=1"


def case_handover_and_close(wine: Wine, opts):
    """A second Wine process with a deep link hands it over and ends with 0; the first one's
    engine navigates to the translated URL and the minimized window comes back to the front; a
    link holding "|" arrives whole (the field form of the hand-over). Closing the window writes
    the window-state file. A new first instance with a link (one with non-ASCII characters)
    starts at its translated URL, in the saved state."""
    state_file = roaming(wine) / ".window-state.json"
    state_file.unlink(missing_ok=True)
    steps = [
        {"do": "wait_navigations", "count": 1},
        {"do": "sleep", "ms": 300},
        {"do": "minimize"},
        {"do": "sleep", "ms": 300},
        {"do": "report", "name": "minimized"},
        {"do": "mark", "name": "minimized"},
        {"do": "wait_navigations", "count": 2},
        {"do": "sleep", "ms": 500},
        {"do": "report", "name": "after_link"},
        {"do": "mark", "name": "after_link"},
        {"do": "wait_navigations", "count": 3},
        {"do": "sleep", "ms": 300},
        {"do": "close"},
    ]
    display = shared_display(wine)
    e = Engine(wine, opts, display, "handover", steps)
    first = e.start(name="first")
    say("first instance started")
    e.wait_event(lambda r: r.get("event") == "mark" and r["name"] == "minimized", 60,
                 "the window to be minimized")
    started = time.monotonic()
    say("starting the second launch")
    second = e.start([LINK], name="second")
    rc2 = wine.wait(second, 30)
    handed = time.monotonic() - started
    e.wait_event(lambda r: r.get("event") == "mark" and r["name"] == "after_link", 30,
                 "the window to come back")
    rc3 = wine.wait(e.start([BAR_LINK], name="third"), 30)
    rc1 = wine.wait(first, 60)
    print(f"second launch: exit {rc2} after {handed:.2f} s; third: exit {rc3}; first: exit {rc1}")
    expect(rc2 == 0 and rc3 == 0, f"the later launches exited {rc2}, {rc3}")
    expect(rc1 == 0, f"the first instance exited {rc1}")
    navigates = [n["uri"] for n in e.events("navigate")]
    expect(navigates == [START, TRANSLATED, BAR_TRANSLATED], f"navigations {navigates!r}")
    reports = {r["name"]: r for r in e.events("window")}
    expect(reports["minimized"]["minimized"], f"not minimized: {reports['minimized']!r}")
    after = reports["after_link"]
    expect(not after["minimized"] and after["visible"], f"not restored: {after!r}")
    expect(after["foreground"], f"not in front: {after!r}")
    expect(e.events("move_focus"), "the web view was not focused")
    expect(len(e.events("create_environment")) == 1, "the second launch made an engine")
    saved = json.loads(wait_for(lambda: read_text(state_file), 10, "the window-state file"))
    print(f"window state: {saved!r}")
    main = saved.get("main", {})
    # Maximized at creation; the normal bounds are the requested inner size, logical pixels.
    expect(main.get("maximized") is True and (main.get("width"), main.get("height")) == (1440, 900),
           f"window state {saved!r}")

    again = Engine(wine, opts, display, "relaunch", [
        {"do": "wait_navigations", "count": 1},
        {"do": "sleep", "ms": 300},
        {"do": "report", "name": "started"},
        {"do": "close"},
    ])
    rc = wine.wait(again.start([WIDE_LINK]), 60)
    expect(rc == 0, f"the relaunch exited {rc}")
    navigates = [n["uri"] for n in again.events("navigate")]
    expect(navigates == [WIDE_TRANSLATED], f"a launch with the link navigated to {navigates!r}")
    started = again.events("window")[0]
    expect(started["maximized"] and started["visible"], f"not restored maximized: {started!r}")


def case_launch_budget(wine: Wine, opts):
    """The engine counts navigations made through its API as user-initiated; the client's own
    (a deep link handed over) are no gesture of the user's: a page that spent its launches
    without one gets none more right after a deep link, and a real click still gets its one."""
    set_url_handlers(wine)
    after_link = "https://example.org/right-after-the-link"
    clicked = "https://example.org/clicked"
    steps = [
        {"do": "wait_navigations", "count": 1},
        {"do": "sleep", "ms": 1700},
        *({"do": "navigate", "uri": u, "user": False} for u in FLOOD[:4]),
        {"do": "sleep", "ms": 300},
        {"do": "mark", "name": "spent"},
        {"do": "wait_navigations", "count": 2},
        {"do": "sleep", "ms": 100},
        {"do": "navigate", "uri": after_link, "user": False},
        {"do": "sleep", "ms": 300},
        {"do": "navigate", "uri": clicked, "user": True},
        {"do": "sleep", "ms": 1000},
        {"do": "close"},
    ]
    e = Engine(wine, opts, shared_display(wine), "launch_budget", steps)
    first = e.start(name="first")
    e.wait_event(lambda r: r.get("event") == "mark" and r["name"] == "spent", 60,
                 "the page to spend its launches")
    expect(wine.wait(e.start([LINK], name="second"), 30) == 0, "the hand-over failed")
    expect(wine.wait(first, 60) == 0, "the client did not exit with 0")
    starts = [r for r in e.events("navigation_starting") if r["uri"] == TRANSLATED]
    expect(starts and starts[0]["user"], f"the engine did not call the link user-initiated {starts!r}")
    time.sleep(1)  # handlers started by ShellExecuteEx may still be writing
    got = e.launched()
    want = sorted([*FLOOD[:3], clicked])
    print(f"launched: {got!r}")
    expect(got == want, f"default-handler launches {got!r}, want {want!r}")


def set_apps_theme(wine: Wine, dark: bool):
    rc = wine.run("reg", ["add", PERSONALIZE, "/v", "AppsUseLightTheme", "/t", "REG_DWORD", "/d",
                          "0" if dark else "1", "/f"], name=f"theme-{'dark' if dark else 'light'}")
    expect(rc == 0, f"setting the apps' theme: exit {rc}")


PERSONALIZE = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"


def missing_lines(wine: Wine, client) -> str:
    return (wine.logs / f"{client.label}.err").read_text(encoding="utf-8", errors="replace")


def case_colours_and_language(wine: Wine, opts):
    """The system prefers dark apps at start: the title bar is dark before the window is first
    shown, the web view's background is the start page's colour (no white before the page), and
    pages prefer the dark scheme; switching the system to light and back turns them over live
    (WM_SETTINGCHANGE "ImmersiveColorSet"). The engine's language is the user's first display
    language. Minimized, the web view is hidden; restored, shown. On a runtime without the newer
    interfaces the title bar still follows, and standard error names what is missing."""
    set_apps_theme(wine, True)
    try:
        e = Engine(wine, opts, shared_display(wine), "colours", [
            {"do": "wait_navigations", "count": 1},
            {"do": "sleep", "ms": 300},
            {"do": "report", "name": "dark"},
            {"do": "theme", "dark": False},
            {"do": "sleep", "ms": 100},
            {"do": "report", "name": "light"},
            {"do": "theme", "dark": True},
            {"do": "sleep", "ms": 100},
            {"do": "report", "name": "dark_again"},
            {"do": "mark", "name": "minimizing"},
            {"do": "minimize"},
            {"do": "sleep", "ms": 300},
            {"do": "report", "name": "minimized"},
            {"do": "restore"},
            {"do": "sleep", "ms": 300},
            {"do": "report", "name": "restored"},
            {"do": "close"},
        ])
        # The user's display language, as Wine takes it from the locale.
        e.env.update({"LANG": "de_AT.UTF-8", "LC_ALL": "de_AT.UTF-8"})
        client = e.start()
        rc = wine.wait(client, 60)
    finally:
        set_apps_theme(wine, False)
    expect(rc == 0, f"exit status {rc}")
    reports = {r["name"]: r for r in e.events("window")}
    bars = [reports[n]["dark_title_bar"] for n in ("dark", "light", "dark_again")]
    expect(bars == [True, False, True], f"dark title bar {bars!r}")
    created = e.events("create_controller")[0]["parent"]
    # Set before the window was first shown.
    expect(created["dark_title_bar"] is True and not created["visible"],
           f"at the controller's creation: {created!r}")
    env = e.events("create_environment")[0]
    print(f"environment options: {env['options']!r}")
    expect(env["options"] is not None and env["options"]["language"] == "de-AT",
           f"the engine's language {env['options']!r}")
    expect(env["options"]["target_version"] == "138.0.3351.48", "target version")
    err = missing_lines(wine, client)
    schemes = [r["value"] for r in e.events("preferred_color_scheme")]
    backgrounds = [r["color"] for r in e.events("default_background")]
    if opts.runtime == "current":
        expect(schemes == ["dark", "light", "dark"], f"pages' colour scheme {schemes!r}")
        expect(backgrounds == ["#0b1b33ff"], f"default background {backgrounds!r}")
        # From the controller's first frame (ControllerOptions3), not only once it exists.
        expect(e.events("create_controller")[0]["background"] == "#0b1b33ff",
               f"controller options {e.events('create_controller')[0]['background']!r}")
    else:
        expect(schemes == [] and backgrounds == [], f"{schemes!r} {backgrounds!r}")
        expect(e.events("create_controller")[0]["background"] is None, "options on an old runtime")
        for name in ("ICoreWebView2Controller2", "ICoreWebView2_13", "ICoreWebView2Environment10"):
            expect(err.count(f"{name} is not available on this WebView2 Runtime") == 1,
                   f"no single line about {name}: {err!r}")
    expect(reports["minimized"]["minimized"] and not reports["restored"]["minimized"],
           "not minimized and restored")
    mark = next(r["t"] for r in e.events("mark") if r["name"] == "minimizing")
    visible = [r["value"] for r in e.events("controller_visible") if r["t"] >= mark]
    expect(visible == [False, True], f"web view visibility around the minimize {visible!r}")


def case_render_hang(wine: Wine, opts):
    """A page that hangs gets the crash outcome once per hang: the engine's "unresponsive"
    report, raised again and again while it stays hung, reloads it once; a second hang within the
    minute brings the stopped-page panel. Where the runtime never reports a hang, a navigation
    that the program asked for (a deep link) and that the page does not start is the sign: the
    page is reloaded and the link's navigation goes through."""
    if opts.runtime == "current":
        steps = [
            {"do": "wait_navigations", "count": 1},
            {"do": "sleep", "ms": 300},
            {"do": "hang", "every_ms": 250},
            {"do": "sleep", "ms": 1000},
            {"do": "report", "name": "reloaded"},
            {"do": "hang", "every_ms": 250},
            {"do": "sleep", "ms": 1000},
            {"do": "report", "name": "stopped"},
            {"do": "close"},
        ]
    else:
        steps = [
            {"do": "wait_navigations", "count": 1},
            {"do": "sleep", "ms": 300},
            {"do": "hang"},
            {"do": "mark", "name": "hung"},
            {"do": "wait_navigations", "count": 2},
            {"do": "mark", "name": "asked"},
            {"do": "sleep", "ms": 11000},
            {"do": "report", "name": "recovered"},
            {"do": "close"},
        ]
    display = shared_display(wine)
    e = Engine(wine, opts, display, "render_hang", steps)
    first = e.start(name="first")
    if opts.runtime == "older":
        e.wait_event(lambda r: r.get("event") == "mark" and r["name"] == "hung", 60, "the hang")
        expect(wine.wait(e.start([LINK], name="second"), 30) == 0, "the hand-over failed")
    rc = wine.wait(first, 90)
    expect(rc == 0, f"exit status {rc}")
    reloads = e.events("reload")
    reports = {r["name"]: r for r in e.events("window")}
    panel = lambda r: [c for c in r["children"] if c["class"] == "OrvaneTraderStoppedPage"]  # noqa: E731
    if opts.runtime == "current":
        unresponsive = [r["t"] for r in e.events("process_failed") if r["kind"] == 2]
        between = reports["reloaded"]["t"]
        per_hang = [sum(t < between for t in unresponsive), sum(t > between for t in unresponsive)]
        print(f"unresponsive reports per hang: {per_hang}, reloads: {len(reloads)}")
        # The reload ends the first hang; the second is reported again and again while the panel
        # is up (how often depends on the machine's load), and those repeats count as one.
        expect(per_hang[0] >= 1 and per_hang[1] >= 2,
               f"the engine reported the hangs {per_hang} times")
        expect(len(reloads) == 1 and reloads[0]["hung"], f"reloads {reloads!r}")
        expect(not panel(reports["reloaded"]), "the panel after the first hang")
        expect(panel(reports["stopped"]), f"no panel after the second hang: {reports['stopped']!r}")
        visible = [r["value"] for r in e.events("controller_visible")]
        expect(visible[-1:] == [False], f"the web view is shown under the panel: {visible!r}")
    else:
        asked = next(r["t"] for r in e.events("mark") if r["name"] == "asked")
        print(f"reloads {reloads!r}, asked at {asked}")
        expect(len(reloads) == 1 and reloads[0]["hung"], f"reloads {reloads!r}")
        waited = reloads[0]["t"] - asked
        # The watch's longest patience, 9 s, with no report from the engine.
        expect(8500 <= waited <= 10500, f"reloaded {waited} ms after the link")
        starts = [r["uri"] for r in e.events("navigation_starting")]
        expect(TRANSLATED in starts, f"the link's navigation did not go through: {starts!r}")
        expect(not panel(reports["recovered"]), "the panel after one hang")


def set_dpi(wine: Wine, dpi: int):
    rc = wine.run("reg", ["add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                          "REG_DWORD", "/d", str(dpi), "/f"], name=f"dpi-{dpi}")
    expect(rc == 0, f"setting {dpi} dpi: exit {rc}")


def open_and_close_at_dpi(wine: Wine, opts, name: str, dpi: int):
    """A first start (no window-state file) at `dpi`: the window opens, reports, and closes with
    status 0. The engine's record and the display."""
    (roaming(wine) / ".window-state.json").unlink(missing_ok=True)
    display = shared_display(wine)
    set_dpi(wine, dpi)
    try:
        e = Engine(wine, opts, display, name, [
            {"do": "wait_navigations", "count": 1},
            {"do": "sleep", "ms": 300},
            {"do": "report", "name": "opened"},
            {"do": "close"},
        ])
        rc = wine.wait(e.start(), 60)
    finally:
        set_dpi(wine, 96)
    expect(rc == 0, f"exit status {rc}")
    return e, display


def case_high_dpi(wine: Wine, opts):
    """At 150 % (144 dpi) the minimum size is 1000 x 640 logical pixels of client area, so
    1500 x 960 device pixels plus the frame, and the window-state file holds logical pixels: the
    restored client area the system gave (the asked 1440 x 900 does not fit the screen), / 1.5."""
    state_file = roaming(wine) / ".window-state.json"
    e, _ = open_and_close_at_dpi(wine, opts, "high_dpi", 144)
    created = e.events("create_controller")[0]["parent"]
    opened = e.events("window")[0]
    print(f"created {created!r}\nopened {opened!r}")
    expect(created["dpi"] == 144 and opened["dpi"] == 144, "not at 144 dpi")
    frame_w = created["frame"][2] - created["client"][0]
    frame_h = created["frame"][3] - created["client"][1]
    expect(opened["min_track"] == [1500 + frame_w, 960 + frame_h],
           f"minimum track size {opened['min_track']!r}, frame {frame_w} x {frame_h}")
    expect(opened["maximized"], "not maximized")
    saved = json.loads(wait_for(lambda: read_text(state_file), 10, "the window-state file"))["main"]
    want = (round(created["client"][0] / 1.5), round(created["client"][1] / 1.5))
    expect((round(saved["width"]), round(saved["height"])) == want,
           f"saved {saved!r}, want the logical size {want!r}")


def case_scale_two(wine: Wine, opts):
    """At 200 % (192 dpi) 1000 x 640 logical pixels plus the frame are larger than the 1920 x 1080
    screen: the minimum is lowered to the work area, so the window fits it, maximized too."""
    e, display = open_and_close_at_dpi(wine, opts, "scale_two", 192)
    opened = e.events("window")[0]
    print(f"opened {opened!r}")
    expect(opened["dpi"] == 192, "not at 192 dpi")
    width, height = opened["min_track"]
    # Lowered only as far as the screen needs: 2000 x 1280 device pixels of client area before.
    expect(1500 < width <= display.width and 900 < height <= display.height,
           f"minimum track size {opened['min_track']!r} on {display.width} x {display.height}")
    expect(opened["maximized"], "not maximized")


def case_engine_failures(wine: Wine, opts):
    """A render process that dies is reloaded, but not again within a minute: the second death
    hides the web view under the "This page stopped working" panel, whose Reload button loads
    the page again. When the browser process dies the window gets a new environment and
    controller, set up as the first (bridge script, filter, host objects off), without the
    panel, showing the last document again."""
    # Opens maximized, as without a saved window (another case may have left one).
    (roaming(wine) / ".window-state.json").unlink(missing_ok=True)
    display = shared_display(wine)
    looked = wine.work / "engine_failures.looked"
    looked.unlink(missing_ok=True)
    e = Engine(wine, opts, display, "engine_failures", [
        {"do": "wait_navigations", "count": 1},
        {"do": "sleep", "ms": 200},
        {"do": "process_failed", "kind": "render"},
        {"do": "process_failed", "kind": "render"},
        {"do": "sleep", "ms": 300},
        {"do": "report", "name": "stopped"},
        {"do": "mark", "name": "stopped"},
        {"do": "wait_file", "path": windows_path(looked)},
        {"do": "click", "text": "Reload"},
        {"do": "wait_navigations", "count": 2},
        {"do": "sleep", "ms": 200},
        {"do": "report", "name": "reloaded"},
        # Within the minute again: the panel, no reload; then the browser process goes.
        {"do": "process_failed", "kind": "render"},
        {"do": "process_failed", "kind": "browser"},
        {"do": "wait_navigations", "count": 3},
        {"do": "wait_window", "maximized": True, "visible": True},
        {"do": "report", "name": "restarted"},
        {"do": "close"},
    ])
    client = e.start()
    e.wait_event(lambda r: r.get("event") == "mark" and r["name"] == "stopped", 60,
                 "the second render process failure")
    display.screenshot(str(wine.logs / "stopped_page.png"))
    looked.write_text("ok")
    rc = wine.wait(client, 60)
    expect(rc == 0, f"exit status {rc}")
    reports = {r["name"]: r for r in e.events("window")}
    panel_of = lambda report: [c for c in report["children"]  # noqa: E731
                               if c["class"] == "OrvaneTraderStoppedPage"]
    stopped = reports["stopped"]
    print(f"stopped: {stopped['children']!r}")
    panel = panel_of(stopped)
    expect(len(panel) == 1 and panel[0]["rect"] == [0, 0, *stopped["client"]],
           f"no panel over the client area: {stopped['children']!r}")
    expect(any(c["class"] == "Button" and c["text"] == "Reload" for c in stopped["children"]),
           "no Reload button")
    expect(len(e.events("reload")) == 1, f"reloads {e.events('reload')!r}")
    visible = [r["value"] for r in e.events("controller_visible")]
    # Hidden under the panel, shown after Reload, hidden again; the new engine's web view shown.
    expect(visible == [False, True, False, True], f"web view visibility {visible!r}")
    expect(e.events("click")[0]["found"], "the Reload button was not there to click")
    expect(not panel_of(reports["reloaded"]), "the panel stayed after Reload")

    # The engine closed the web view; the new environment came once the folder was free: after
    # BrowserProcessExited where the runtime has it, else by trying again.
    expect(e.events("controller_closed_by_engine"), "the engine did not close the web view")
    envs = e.events("create_environment")
    made = [r for r in envs if r["result"] == 0]
    print(f"environments: {[hex(r['result']) for r in envs]}")
    expect(len(made) == 2, f"environments made: {envs!r}")
    exited = e.events("browser_process_exited")[0]
    if opts.runtime == "current":
        expect(exited["asked"] == 1 and len(envs) == 2 and made[1]["t"] >= exited["t"],
               f"the new environment did not wait for the folder's release: {envs!r}")
    else:
        expect(exited["asked"] == 0 and len(envs) >= 3,
               f"the engine was not tried again: {envs!r}")
        err = (wine.logs / f"{client.label}.err").read_text(encoding="utf-8", errors="replace")
        expect("ICoreWebView2Environment5 is not available on this WebView2 Runtime" in err,
               f"no line about the missing interface: {err!r}")
    expect(len(e.events("create_controller")) == 2, "no second controller")
    navigates = [n["uri"] for n in e.events("navigate")]
    expect(navigates == [START, START, START], f"navigations {navigates!r}")
    scripts = [r for r in e.events("document_script") if "__orvane_bridge__" in r["script"]]
    expect(len(scripts) == 2, f"bridge scripts added {len(scripts)} times")
    expect(len(e.events("resource_filter")) == 2, "the built-in host was not served again")
    hosts = [r for r in e.events("setting") if r["name"] == "AreHostObjectsAllowed"]
    expect([r["value"] for r in hosts] == [False, False], f"host objects {hosts!r}")
    # The first load, the automatic reload, the panel's Reload, the new engine's load.
    served = [r for r in e.events("resource_request") if r["uri"] == START]
    expect(len(served) == 4 and all(r["response"]["status"] == 200 for r in served),
           f"the start page was not served again: {len(served)} times")
    after = reports["restarted"]
    expect(after["maximized"] and after["visible"], f"window after the restart {after!r}")
    expect(not panel_of(after), f"the panel stayed after the restart: {after['children']!r}")
    expect(len(e.events("reload")) == 1, "a crash within the minute was reloaded")
    expect(not e.events("wait_window_timeout"), f"{e.events('wait_window_timeout')!r}")

def case_engine_restart_fails(wine: Wine, opts):
    """After the browser process ends, no new environment can be made: the window tries a few
    times over about 8 s, then shows the stopped-page panel (never an empty window); its Reload
    tries again, and once the engine starts the page is back and the panel gone."""
    display = shared_display(wine)
    looked = wine.work / "engine_restart_fails.looked"
    looked.unlink(missing_ok=True)
    e = Engine(wine, opts, display, "engine_restart_fails", [
        {"do": "wait_navigations", "count": 1},
        {"do": "sleep", "ms": 300},
        {"do": "fail_environments", "count": 50, "hr": 0x80004005},
        {"do": "process_failed", "kind": "browser"},
        {"do": "sleep", "ms": 9000},
        {"do": "report", "name": "gave_up"},
        {"do": "mark", "name": "gave_up"},
        {"do": "wait_file", "path": windows_path(looked)},
        {"do": "fail_environments", "count": 0},
        {"do": "click", "text": "Reload"},
        {"do": "wait_navigations", "count": 2},
        {"do": "sleep", "ms": 300},
        {"do": "report", "name": "back"},
        {"do": "close"},
    ])
    client = e.start()
    e.wait_event(lambda r: r.get("event") == "mark" and r["name"] == "gave_up", 60,
                 "the window to give up")
    time.sleep(1)
    display.screenshot(str(wine.logs / "engine_restart_fails.png"))
    looked.write_text("ok")
    rc = wine.wait(client, 60)
    expect(rc == 0, f"exit status {rc}")
    reports = {r["name"]: r for r in e.events("window")}
    panel_of = lambda report: [c for c in report["children"]  # noqa: E731
                               if c["class"] == "OrvaneTraderStoppedPage"]
    gave_up = reports["gave_up"]
    print(f"gave up: {gave_up['children']!r}")
    expect(panel_of(gave_up) and panel_of(gave_up)[0]["rect"] == [0, 0, *gave_up["client"]],
           f"no panel over the window: {gave_up['children']!r}")
    mark = next(r["t"] for r in e.events("mark") if r["name"] == "gave_up")
    tries = [r for r in e.events("create_environment") if r["t"] < mark]
    print(f"tries: {[(r['t'] - tries[0]['t'], hex(r['result'])) for r in tries]}")
    expect(len(tries) == 7 and all(r["result"] != 0 for r in tries[1:]),
           f"environments before giving up {tries!r}")
    expect(tries[-1]["t"] - tries[1]["t"] >= 7000, "the tries were not spread out")
    expect(e.events("click")[0]["found"], "no Reload button to click")
    after = [r for r in e.events("create_environment") if r["t"] >= mark]
    expect(len(after) == 1 and after[0]["result"] == 0, f"after Reload: {after!r}")
    expect([n["uri"] for n in e.events("navigate")] == [START, START], "the page did not return")
    expect(not panel_of(reports["back"]), f"the panel stayed: {reports['back']['children']!r}")


def place_window(wine: Wine, display: Display, name, x, y, width, height):
    """Restores the client's window from outside and puts its frame at x, y, width x height."""
    out = wine.work / f"{name}.json"
    out.unlink(missing_ok=True)
    rc = wine.run("session_ender.exe", [windows_path(out), TITLE, "place", str(x), str(y),
                                        str(width), str(height)], {"DISPLAY": display.name},
                  name=name)
    expect(rc == 0, f"{name}: exit {rc}")
    placed = json.loads(out.read_text(encoding="utf-8"))
    print(f"{name}: {placed!r}")
    expect(not placed["maximized"], f"{name}: still maximized")
    return placed


def expect_saved_at(state_file: Path, placed, what):
    saved = json.loads(state_file.read_text(encoding="utf-8"))["main"]
    print(f"{what}: saved {saved!r}")
    got = (saved["x"], saved["y"], saved["width"], saved["height"], saved["maximized"])
    want = (*placed["frame"][:2], *placed["client"], False)
    expect(got == want, f"{what}: saved (x, y, width, height, maximized) {got!r}, want {want!r}")


def case_session_end(wine: Wine, opts):
    """Logoff and shutdown: the window answers WM_QUERYENDSESSION with TRUE, and WM_ENDSESSION
    (TRUE) closes it and runs the exit steps before it returns (Windows may end the process right
    after): the window-state file already holds the geometry the window was moved to, and the
    process ends with 0. The next run opens there; taskkill without /F (WM_CLOSE) is the normal
    close and writes the next move."""
    state_file = roaming(wine) / ".window-state.json"
    state_file.unlink(missing_ok=True)
    display = shared_display(wine)
    opened = [{"do": "wait_navigations", "count": 1}, {"do": "sleep", "ms": 300},
              {"do": "report", "name": "opened"}, {"do": "mark", "name": "opened"}]
    e = Engine(wine, opts, display, "session_end", opened)
    client = e.start()
    e.wait_event(lambda r: r.get("event") == "mark", 60, "the window to open")
    expect(e.events("window")[0]["maximized"], "the first run did not open maximized")
    placed = place_window(wine, display, "place-1", 120, 90, 1100, 720)

    out = wine.work / "end-session.json"
    out.unlink(missing_ok=True)
    rc = wine.run("session_ender.exe", [windows_path(out), TITLE, "end-session"],
                  {"DISPLAY": display.name}, name="end-session")
    expect(rc == 0, f"session_ender: exit {rc}")
    ended = json.loads(out.read_text(encoding="utf-8"))
    # Read at once: the file must be there when WM_ENDSESSION has returned.
    written_in_time = state_file.exists()
    print(f"end session: {ended!r}; state file at return: {written_in_time}")
    expect(ended["query_answered"] and ended["query"] == 1, f"WM_QUERYENDSESSION {ended!r}")
    expect(ended["end_answered"] and not ended["window_after"], f"WM_ENDSESSION {ended!r}")
    expect(written_in_time, "no window-state file when WM_ENDSESSION returned")
    rc = wine.wait(client, 30)
    expect(rc == 0, f"exit status {rc} after the session ended")
    expect_saved_at(state_file, placed, "after the session ended")
    expect(e.events("controller_closed"), "the web view was not closed")

    again = Engine(wine, opts, display, "session_end_again", opened)
    client = again.start()
    again.wait_event(lambda r: r.get("event") == "mark", 60, "the window to open again")
    restored = again.events("window")[0]
    expect(not restored["maximized"] and restored["frame"] == placed["frame"],
           f"not restored where the session ended: {restored!r}, want {placed['frame']!r}")
    placed = place_window(wine, display, "place-2", 200, 150, 1050, 700)
    rc = wine.run("taskkill", ["/im", "orvane-trader.exe"], name="taskkill")
    expect(rc == 0, f"taskkill: exit {rc}")
    rc = wine.wait(client, 30)
    expect(rc == 0, f"exit status {rc} after taskkill")
    expect_saved_at(state_file, placed, "after taskkill")


def case_offline_notice(wine: Wine, opts):
    """A brand page whose navigation fails for want of a network (CANNOT_CONNECT; after a
    redirect, HOST_NAME_NOT_RESOLVED) is followed by the start page's offline notice with a retry
    of the URL that failed in its fragment, and the notice's page may then go there only; a 503
    (the web app's own page) and a cancelled navigation are left alone."""
    deep = "https://app.talvernfunded.com/section/item?tab=2&desktop=1"
    moved_from, moved_to = "https://app.talvernfunded.com/old", "https://app.talvernfunded.com/new"
    steps = [
        {"do": "wait_navigations", "count": 1},
        {"do": "sleep", "ms": 300},
        {"do": "navigate", "uri": deep, "failure": "CANNOT_CONNECT"},
        {"do": "wait_navigations", "count": 2},
        {"do": "sleep", "ms": 300},
        # The notice's own navigations: only to the URL that failed (its "Try again").
        {"do": "navigate", "uri": "https://app.talvernfunded.com/?desktop=1"},
        {"do": "navigate", "uri": deep},
        {"do": "navigate", "uri": "https://app.talvernfunded.com/busy", "http_status": 503},
        {"do": "navigate", "uri": "https://app.talvernfunded.com/stopped",
         "failure": "OPERATION_CANCELED"},
        {"do": "navigate", "uri": moved_from, "redirects": [moved_to],
         "failure": "HOST_NAME_NOT_RESOLVED"},
        {"do": "wait_navigations", "count": 3},
        {"do": "sleep", "ms": 500},
        # The window's reload keys load the notice again as the program's own, with its retry.
        {"do": "key", "vk": 0x74},
        {"do": "sleep", "ms": 400},
        {"do": "key", "vk": 0x52, "ctrl": True, "shift": True},
        {"do": "sleep", "ms": 400},
        {"do": "navigate", "uri": moved_to},
        {"do": "sleep", "ms": 400},
        {"do": "close"},
    ]
    e = Engine(wine, opts, shared_display(wine), "offline_notice", steps)
    rc = wine.wait(e.start(), 60)
    expect(rc == 0, f"exit status {rc}")
    navigates = [n["uri"] for n in e.events("navigate")]
    print(f"navigations: {navigates!r}")
    want = [START, f"{START}#retry={quote(deep, safe='')}", f"{START}#retry={quote(moved_to, safe='')}"]
    expect(navigates == want, f"navigations {navigates!r}, want {want!r}")
    served = [r for r in e.events("resource_request") if r["uri"].startswith(START)]
    expect(len(served) == 5 and all(r["response"]["status"] == 200 for r in served),
           f"the notice was not served (two of them reloads): {[r['uri'] for r in served]!r}")
    starts = [(r["uri"], r["cancelled"]) for r in e.events("navigation_starting")
              if not r["redirect"]]
    expect(starts.count((want[2], False)) == 3 and (want[2], True) not in starts,
           f"a reload of the notice was refused: {starts!r}")
    expect((moved_to, False) in starts, f"the reloaded notice lost its retry: {starts!r}")
    root = "https://app.talvernfunded.com/?desktop=1"
    expect((root, True) in starts and (root, False) not in starts,
           f"the notice went elsewhere than its retry: {starts!r}")
    expect(starts.count((deep, False)) == 2, f"the retry did not go on: {starts!r}")


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--state", type=Path, required=True)
    ap.add_argument("--bin", type=Path, required=True)
    ap.add_argument("--client", required=True)
    ap.add_argument("--fake-dir", required=True)
    ap.add_argument("--page", required=True)
    ap.add_argument("--runtime", choices=["current", "older"], default="current",
                    help="the simulated runtime: every interface of the SDK, or the base ones")
    ap.add_argument("case", choices=sorted(CASES))
    a = ap.parse_args()
    # Before ctest's deadline: where the case waits, instead of a silent kill.
    faulthandler.dump_traceback_later(170, exit=True)
    wine = Wine(a.state.resolve(), a.bin.resolve(),
                a.case if a.runtime == "current" else f"{a.case}_older")
    return run_case(wine, lambda: CASES[a.case](wine, a))


if __name__ == "__main__":
    sys.exit(main())
