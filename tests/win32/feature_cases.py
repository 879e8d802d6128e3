#!/usr/bin/env python3
"""The Windows client's app-window behaviours under Wine and Xvfb, against the simulated engine:
downloads, sign-in requests, permissions, keys and zoom, the context menu, page full screen.

    feature_cases.py --state <dir> --bin <dir> --client <exe> --fake-dir <dir> --page <html>
                     [--runtime current|older] <case>

Each case asserts what the user sees: the files in the Downloads folder, the dialogs on the
display and the buttons pressed in them (dialog_driver.exe, as the user), the default handler's
launches, the settings files, the window's attributes; the simulated engine's record says what
the client answered. With --runtime older the engine has only the base interfaces, and each case
checks the safe default and the client's one line about it on standard error.
"""

import argparse
import faulthandler
import json
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from client_cases import (Engine, IDENTIFIER, TITLE, roaming, say,  # noqa: E402
                          set_url_handlers, shared_display, wine_user)
from wine_cases import (Wine, expect, read_text, run_case, wait_for,  # noqa: E402
                        windows_path)

BRAND = "https://app.talvernfunded.com"
PAGE = f"{BRAND}/desk"


class Gates:
    """Files the script waits for (wait_file), so the driver moves the page on only once the
    user's side is done."""

    def __init__(self, wine: Wine, name: str):
        self.wine, self.name, self.n = wine, name, 0
        for p in wine.work.glob(f"{name}.gate-*"):
            p.unlink()

    def step(self):
        self.n += 1
        return {"do": "wait_file", "path": windows_path(self.path(self.n))}

    def path(self, n):
        return self.wine.work / f"{self.name}.gate-{n}"

    def open(self, n):
        self.path(n).write_text("go")


class Dialogs:
    """dialog_driver.exe answering the client's dialogs in order, as the user."""

    def __init__(self, wine: Wine, display, name: str, steps, seconds=60):
        self.record = wine.work / f"{name}.dialogs.json"
        self.record.unlink(missing_ok=True)
        self.wine = wine
        self.proc = wine.start("dialog_driver.exe", [windows_path(self.record), str(seconds),
                                                     *steps],
                               {"DISPLAY": display.name}, name=f"{name}-dialogs")

    def seen(self):
        text = read_text(self.record)
        return json.loads(text) if text else []

    def wait(self, count, seconds=60):
        return wait_for(lambda: len(self.seen()) >= count and self.seen(), seconds,
                        f"dialog {count} to be answered")[count - 1]

    def finish(self, seconds=30):
        return self.wine.wait(self.proc, seconds)


def stderr_of(wine: Wine, client) -> str:
    return (wine.logs / f"{client.label}.err").read_text(encoding="utf-8", errors="replace")


def downloads_dir(wine: Wine) -> Path:
    d = wine.prefix / "drive_c/users" / wine_user(wine) / "Downloads"
    d.mkdir(parents=True, exist_ok=True)
    return d


def clear(folder: Path):
    for p in folder.iterdir():
        if p.is_file():
            p.unlink()


def children(report, cls):
    return [c for c in report["children"] if c["class"] == cls]


def bar_text(report):
    bars = children(report, "OrvaneTraderDownloadBar")
    if not bars:
        return None
    texts = [c["text"] for c in children(report, "Static")]
    return " ".join(texts)


def open_page():
    """The start page, then the brand's page as the user opens it."""
    return [{"do": "wait_navigations", "count": 1},
            {"do": "navigate", "uri": PAGE}, {"do": "sleep", "ms": 300}]


def case_downloads(wine: Wine, opts):
    """Only a main-frame brand page's download right after the user's own action gets the save
    dialog; an iframe's, a page script's and one without input are cancelled before a file
    exists. The chosen file appears in Downloads with the bytes sent, an existing one is replaced
    only after the user's Yes, a cancel or a broken transfer leaves nothing, and the bar at the
    bottom of the window shows the progress and the outcome."""
    folder = downloads_dir(wine)
    clear(folder)
    display = shared_display(wine)
    g = Gates(wine, "downloads")
    first = "a,b\n" * 300
    second = "c,d\n" * 250
    third = "e,f\n" * 200
    report_csv = windows_path(folder / "report.csv")
    older = opts.runtime == "older"
    steps = [
        *open_page(),
        {"do": "download", "uri": f"{BRAND}/export/report.csv", "via": "navigation",
         "suggested": "report.csv", "content": first, "chunks": 5, "chunk_ms": 300},
    ]
    if older:
        steps += [{"do": "wait_file", "path": report_csv}, {"do": "sleep", "ms": 1800},
                  {"do": "download", "uri": "https://ads.example/payload.exe", "via": "frame",
                   "suggested": "payload.exe", "content": "MZ", "chunks": 1},
                  {"do": "sleep", "ms": 800}, {"do": "close"}]
    else:
        steps += [
            g.step(),  # 1: the first dialog answered
            {"do": "sleep", "ms": 450},
            {"do": "report", "name": "downloading"},
            {"do": "wait_file", "path": report_csv},
            {"do": "sleep", "ms": 300},
            {"do": "report", "name": "saved"},
            # Refused without a dialog: an iframe's, a page script's, one with no input at all.
            {"do": "download", "uri": "https://ads.example/payload.exe", "via": "frame",
             "suggested": "payload.exe", "content": "MZ"},
            {"do": "download", "uri": f"{BRAND}/export/auto.csv", "via": "navigation",
             "user": False, "suggested": "auto.csv"},
            {"do": "download", "uri": f"blob:{BRAND}/7d1c-44", "via": "none",
             "suggested": "blob.csv"},
            {"do": "sleep", "ms": 600},
            {"do": "mark", "name": "refusals"},
            # The user's own key (Ctrl+S, the page's export), then a blob export: asks; Cancel.
            {"do": "key", "vk": 0x53, "ctrl": True},
            {"do": "download", "uri": f"blob:{BRAND}/9e2f-10", "via": "none",
             "suggested": "export.csv"},
            g.step(),  # 2: cancelled in the dialog
            # report.csv again: the user says Yes to replacing it.
            {"do": "download", "uri": f"{BRAND}/export/report.csv", "via": "navigation",
             "suggested": "report.csv", "content": second, "chunks": 2, "chunk_ms": 100},
            g.step(),  # 3: replaced
            # And again: No to replacing it, then Cancel.
            {"do": "download", "uri": f"{BRAND}/export/report.csv", "via": "navigation",
             "suggested": "report.csv", "content": third, "chunks": 2, "chunk_ms": 100},
            g.step(),  # 4: left alone
            # A transfer that breaks off.
            {"do": "download", "uri": f"{BRAND}/export/broken.bin", "via": "navigation",
             "suggested": "broken.bin", "content": "z" * 4000, "chunks": 4, "chunk_ms": 200,
             "fail_after": 1500},
            g.step(),  # 5: failed
            {"do": "report", "name": "failed"},
            # A name chosen free and taken by someone else before the transfer ends.
            {"do": "download", "uri": f"{BRAND}/export/taken.csv", "via": "navigation",
             "suggested": "taken.csv", "content": "g,h\n" * 100, "chunks": 3, "chunk_ms": 400},
            g.step(),  # 6: done
            {"do": "close"},
        ]
    dialogs = None
    if not older:
        looked = wine.work / "downloads.looked"
        looked.unlink(missing_ok=True)
        dialogs = Dialogs(wine, display, "downloads", [
            f"title=Save As;press=Save;hold={windows_path(looked)}",
            "title=Save As;press=Cancel",
            "title=Save As;press=Save", "title=Save As;press=Yes",
            "title=Save As;press=Save", "title=Save As;press=No",
            "title=Save As;press=Cancel;same=1",
            "title=Save As;press=Save",
            "title=Save As;press=Save",
        ])
    e = Engine(wine, opts, display, "downloads", steps)
    client = e.start()
    say("client started")
    if older:
        expect(wine.wait(client, 60) == 0, "the client did not end well")
        starts = e.events("download_starting")
        expect(len(starts) == 2 and all(s["asked"] == 0 for s in starts),
               f"download events {starts!r}")
        # The engine's default: every download straight into Downloads, the iframe's too.
        wait_for(lambda: (folder / "payload.exe").exists(), 10, "the engine's own download")
        expect((folder / "report.csv").read_text() == first, "the engine's download")
        err = stderr_of(wine, client)
        expect("ICoreWebView2_4 is not available on this WebView2 Runtime: downloads are the "
               "engine's own, unchecked" in err, f"stderr {err!r}")
        return

    d1 = dialogs.wait(1)
    say(f"first dialog: {d1!r}")
    # The dialog is a window on the display.
    display.wait_window(timeout=10, title="Save As")
    display.screenshot(str(wine.logs / "save_dialog.png"))
    looked.write_text("ok")
    g.open(1)
    expect(d1["offered"] == "report.csv" and d1["owner"] == TITLE and "Save" in d1["buttons"],
           f"save dialog {d1!r}")
    e.wait_event(lambda r: r.get("event") == "window" and r.get("name") == "downloading", 30,
                 "the transfer")
    display.screenshot(str(wine.logs / "download_bar.png"))
    e.wait_event(lambda r: r.get("event") == "mark" and r["name"] == "refusals", 60,
                 "the refusals")
    d2 = dialogs.wait(2)
    g.open(2)
    e.wait_event(lambda r: r.get("event") == "download_ended" and r["bytes"] == len(second),
                 60, "the replacing download")
    g.open(3)
    dialogs.wait(7)
    g.open(4)
    e.wait_event(lambda r: r.get("event") == "download_ended" and r["state"] == "interrupted"
                 and r["bytes"] == 1500, 60, "the broken download")
    time.sleep(0.5)
    g.open(5)
    # Once the user has chosen the free name (the engine has been told where to write).
    e.wait_event(lambda r: r.get("event") == "download_starting" and
                 r["uri"].endswith("/taken.csv"), 60, "the last choice")
    (folder / "taken.csv").write_text("someone else's")
    e.wait_event(lambda r: r.get("event") == "download_ended" and "taken" in r["path"], 60,
                 "the last download")
    time.sleep(0.3)
    g.open(6)
    expect(wine.wait(client, 60) == 0, "the client did not end well")
    expect(dialogs.finish() == 0, f"the dialogs: {dialogs.seen()!r}")
    seen = dialogs.seen()
    print(f"dialogs: {json.dumps(seen, ensure_ascii=False)}")
    confirm = seen[3]
    expect(any("already exists" in t for t in confirm["texts"]) and "Yes" in confirm["buttons"],
           f"overwrite question {confirm!r}")
    expect(d2["offered"] == "export.csv", f"blob export offered {d2['offered']!r}")

    starts = e.events("download_starting")
    by_uri = {}
    for s in starts:
        by_uri.setdefault(s["uri"], []).append(s)
    for uri in ("https://ads.example/payload.exe", f"{BRAND}/export/auto.csv",
                f"blob:{BRAND}/7d1c-44"):
        expect(by_uri[uri][0]["cancelled"], f"{uri} was let through: {by_uri[uri]!r}")
    expect(by_uri[f"blob:{BRAND}/9e2f-10"][0]["cancelled"], "the cancelled export went on")
    saved = [s for s in by_uri[f"{BRAND}/export/report.csv"]]
    expect([s["cancelled"] for s in saved] == [False, False, True], f"report.csv {saved!r}")
    expect(all(s["handled"] for s in saved[:2]), "the engine's own download UI was left on")
    # The engine wrote under a partial name beside the chosen file, never over it.
    expect(all(Path(s["path"].replace("\\", "/")).name.startswith(".report.csv.") and
               s["path"].endswith(".part") for s in saved[:2]), f"written to {saved!r}")

    reports = {r["name"]: r for r in e.events("window")}
    busy, done, failed = (bar_text(reports[n]) for n in ("downloading", "saved", "failed"))
    print(f"bar: {busy!r} / {done!r} / {failed!r}")
    expect(busy is not None and busy.startswith("Downloading report.csv") and "%" in busy,
           f"progress bar {busy!r}")
    expect(done is not None and done.startswith("Saved report.csv in ") and "Downloads" in done,
           f"result {done!r}")
    expect(failed == "The download of broken.bin failed", f"failure {failed!r}")

    files = sorted(p.name for p in folder.iterdir())
    expect(files == ["report.csv", "taken (2).csv", "taken.csv"], f"Downloads holds {files!r}")
    expect((folder / "taken.csv").read_text() == "someone else's" and
           (folder / "taken (2).csv").read_text() == "g,h\n" * 100,
           "the file that took the name was replaced")

    expect((folder / "report.csv").read_text() == second,
           "report.csv is not the second download (replaced after Yes, kept after No)")

    # The window closed while a download runs: the transfer is cancelled and nothing of it stays.
    clear(folder)
    g3 = Gates(wine, "downloads-closed")
    e3 = Engine(wine, opts, display, "downloads-closed", [
        *open_page(),
        {"do": "download", "uri": f"{BRAND}/export/long.bin", "via": "navigation",
         "suggested": "long.bin", "content": "q" * 10000, "chunks": 10, "chunk_ms": 300},
        g3.step(), {"do": "sleep", "ms": 700}, {"do": "close"}])
    last = Dialogs(wine, display, "downloads-closed", ["title=Save As;press=Save"])
    client = e3.start(name="downloads-closed")
    last.wait(1)
    e3.wait_event(lambda r: r.get("event") == "download_starting", 30, "the long download")
    g3.open(1)
    expect(wine.wait(client, 60) == 0, "the client did not end well")
    written = [r for r in e3.events("download_ended")]
    left = sorted(p.name for p in folder.iterdir())
    print(f"closed while downloading: {written!r}, Downloads holds {left!r}")
    expect(left == [], f"a closed window's download left {left!r}")

    # The browser process ends while a download runs: the transfer says nothing more, its
    # partial file goes, and the bar says it failed over the new engine's page.
    clear(folder)
    g4 = Gates(wine, "downloads-engine-ends")
    e4 = Engine(wine, opts, display, "downloads-engine-ends", [
        *open_page(),
        {"do": "download", "uri": f"{BRAND}/export/lost.bin", "via": "navigation",
         "suggested": "lost.bin", "content": "l" * 10000, "chunks": 20, "chunk_ms": 300},
        g4.step(), {"do": "sleep", "ms": 900},
        {"do": "process_failed", "kind": "browser"},
        {"do": "wait_navigations", "count": 2},
        {"do": "sleep", "ms": 1000},
        {"do": "report", "name": "after"},
        g4.step(),  # 2: the folder looked at while the client runs
        {"do": "close"}])
    lost_dialog = Dialogs(wine, display, "downloads-engine-ends", ["title=Save As;press=Save"])
    client = e4.start(name="downloads-engine-ends")
    lost_dialog.wait(1)
    e4.wait_event(lambda r: r.get("event") == "download_starting", 30, "the lost download")
    g4.open(1)
    e4.wait_event(lambda r: r.get("event") == "window" and r.get("name") == "after", 60,
                  "the new engine")
    left = sorted(p.name for p in folder.iterdir())
    g4.open(2)
    expect(wine.wait(client, 60) == 0, "the client did not end well after the engine's end")
    lost = e4.events("download_lost")
    after = bar_text({r["name"]: r for r in e4.events("window")}["after"])
    print(f"engine ended while downloading: {lost!r}, Downloads holds {left!r}, bar {after!r}")
    expect(len(lost) == 1 and 0 < lost[0]["bytes"] < 10000,
           f"the transfer was not caught half-way: {lost!r}")
    expect(left == [], f"the lost download left {left!r}")
    expect(after == "The download of lost.bin failed", f"bar after the engine's end {after!r}")


def case_permissions(wine: Wine, opts):
    """A brand page's notification request gets the native Allow/Block prompt once, over the
    window; the answer is remembered in .permissions.json (the Linux file and form) and the next
    request, also in the next run, is answered from it without a prompt. Every other kind, and
    notifications from any other origin, are refused without asking."""
    display = shared_display(wine)
    answers = roaming(wine) / ".permissions.json"
    answers.unlink(missing_ok=True)
    g = Gates(wine, "permissions")
    looked = wine.work / "permissions.looked"
    looked.unlink(missing_ok=True)
    refused = [("geolocation", BRAND + "/"), ("camera", BRAND + "/"),
               ("microphone", BRAND + "/"), ("clipboard_read", BRAND + "/"),
               ("window_management", BRAND + "/"), ("notifications", "https://ads.example/")]
    steps = [
        *open_page(),
        {"do": "permission", "kind": "notifications", "uri": BRAND + "/"},
        g.step(),  # 1: answered Allow
        {"do": "permission", "kind": "notifications", "uri": BRAND + "/"},
        *({"do": "permission", "kind": k, "uri": u} for k, u in refused),
        {"do": "sleep", "ms": 300},
        {"do": "mark", "name": "asked"},
        g.step(),  # 2: no second prompt came
        {"do": "close"},
    ]
    dialogs = Dialogs(wine, display, "permissions",
                      [f"title={TITLE};press=Allow;hold={windows_path(looked)}"])
    e = Engine(wine, opts, display, "permissions", steps)
    client = e.start()
    prompt = dialogs.wait(1)
    print(f"prompt: {prompt!r}")
    display.wait_window(timeout=10, title=TITLE)
    display.screenshot(str(wine.logs / "prompt.png"))
    looked.write_text("ok")
    e.wait_event(lambda r: r.get("event") == "permission_requested", 30, "the answer")
    g.open(1)
    e.wait_event(lambda r: r.get("event") == "mark" and r["name"] == "asked", 60, "the requests")
    # Nothing else asks: a second reader finds no prompt.
    again = Dialogs(wine, display, "permissions-again", [f"title={TITLE};press=Allow"], seconds=3)
    expect(again.finish() == 1 and again.seen() == [{"title": TITLE, "found": False}],
           f"a second prompt: {again.seen()!r}")
    g.open(2)
    expect(wine.wait(client, 60) == 0, "the client did not end well")
    expect(dialogs.finish() == 0, f"the prompt: {dialogs.seen()!r}")
    expect(prompt["owner"] == TITLE and sorted(prompt["buttons"]) == ["Allow", "Block"] and
           any("Allow notifications from app.talvernfunded.com?" in t for t in prompt["texts"]),
           f"prompt {prompt!r}")
    got = [(r["kind"], r["uri"], r["state"]) for r in e.events("permission_requested")]
    want = [("notifications", BRAND + "/", "allow"), ("notifications", BRAND + "/", "allow"),
            *((k, u, "deny") for k, u in refused)]
    expect(got == want, f"answers {got!r}")
    # The runtime keeps no answer of its own where it can be told not to.
    saves = {r["saves_in_profile"] for r in e.events("permission_requested")}
    expect(saves == ({False} if opts.runtime == "current" else {True}), f"SavesInProfile {saves}")
    expect(json.loads(answers.read_text()) == {BRAND: {"notifications": "allow"}},
           f"{answers.name}: {answers.read_text()!r}")

    # The next run answers from the file (a refusal as well). Another brand origin asks; the
    # prompt closed without an answer refuses this once and remembers nothing, so it asks again,
    # and Block is remembered.
    www = "https://www.talvernfunded.com"
    answers.write_text(json.dumps({BRAND: {"notifications": "deny"}}))
    # The runtime's profile (the simulated engine's store in the user-data folder) still holds
    # an answer of its own from earlier: the client makes it mirror the file before any page.
    store = (wine.prefix / "drive_c/users" / wine_user(wine) / "AppData/Local" / IDENTIFIER /
             "EBWebView/fake-profile-permissions.json")
    store.parent.mkdir(parents=True, exist_ok=True)
    store.write_text(json.dumps({"https://stale.example": {"notifications": "allow"},
                                 BRAND: {"notifications": "allow"}}))
    g2 = Gates(wine, "permissions-2")
    e2 = Engine(wine, opts, display, "permissions-2", [
        *open_page(),
        {"do": "permission", "kind": "notifications", "uri": BRAND + "/"},
        {"do": "permission", "kind": "notifications", "uri": www + "/"},
        g2.step(),
        {"do": "permission", "kind": "notifications", "uri": www + "/"},
        {"do": "sleep", "ms": 300}, {"do": "close"}])
    asked = Dialogs(wine, display, "permissions-2",
                    [f"title={TITLE};press=#dismiss", f"title={TITLE};press=Block"])
    client = e2.start(name="permissions-2")
    asked.wait(1)
    e2.wait_event(lambda r: r.get("event") == "permission_requested" and r["uri"] == www + "/",
                  30, "the dismissed prompt's answer")
    expect(json.loads(answers.read_text()) == {BRAND: {"notifications": "deny"}},
           f"a dismissed prompt was remembered: {answers.read_text()!r}")
    g2.open(1)
    expect(wine.wait(client, 60) == 0, "the second run did not end well")
    expect(asked.finish() == 0, f"the second run's prompts: {asked.seen()!r}")
    texts = [t for d in asked.seen() for t in d["texts"] if t.startswith("Allow")]
    expect(texts == ["Allow notifications from www.talvernfunded.com?"] * 2, f"prompts {texts!r}")
    states = [(r["uri"], r["state"]) for r in e2.events("permission_requested")]
    expect(states == [(BRAND + "/", "deny"), (www + "/", "deny"), (www + "/", "deny")],
           f"second run: {states!r}")
    expect(json.loads(answers.read_text()) ==
           {BRAND: {"notifications": "deny"}, www: {"notifications": "deny"}},
           f"{answers.name}: {answers.read_text()!r}")
    mirrored = [(r["origin"], r["state"]) for r in e2.events("profile_permission_set")]
    if opts.runtime == "current":
        expect(mirrored == [("https://stale.example", "default"), (BRAND, "deny")],
               f"the profile was told {mirrored!r}")
        expect(json.loads(store.read_text()) == {BRAND: {"notifications": "deny"}},
               f"the profile holds {store.read_text()!r}")
    else:
        expect(mirrored == [], f"the profile was told {mirrored!r} without ICoreWebView2_13")


def key(vk, ctrl=False, shift=False, alt=False):
    return {"do": "key", "vk": vk, "ctrl": ctrl, "shift": shift, "alt": alt}


def case_keys(wine: Wine, opts):
    """The window's own keys before the page: reload, reload bypassing the cache, zoom in steps
    remembered in .zoom.json (and applied at the next start), F11 full screen and back,
    Alt+Left/Right, Ctrl+P the print UI, Ctrl+W and Ctrl+Q a normal close (the window state is
    written); the page keeps every other key, and the runtime's own browser keys are off."""
    display = shared_display(wine)
    zoom = roaming(wine) / ".zoom.json"
    zoom.unlink(missing_ok=True)
    state_file = roaming(wine) / ".window-state.json"
    state_file.unlink(missing_ok=True)
    older = opts.runtime == "older"
    steps = [
        *open_page(),
        {"do": "report", "name": "before"},
        key(0x52, ctrl=True), key(0x74), key(0x52, ctrl=True, shift=True),
        key(0xBB, ctrl=True), key(0xBB, ctrl=True), key(0xBD, ctrl=True),
        key(0x25, alt=True), key(0x27, alt=True),
        key(0x50, ctrl=True),
        key(0x46, ctrl=True), key(0x43, ctrl=True), key(0x41),
        {"do": "sleep", "ms": 200},
        key(0x7A), {"do": "sleep", "ms": 400}, {"do": "report", "name": "full"},
        key(0x7A), {"do": "sleep", "ms": 400}, {"do": "report", "name": "back"},
        key(0x57, ctrl=True),
    ]
    e = Engine(wine, opts, display, "keys", steps)
    client = e.start()
    expect(wine.wait(client, 60) == 0, "Ctrl+W did not close the client")
    keys = [(r["vk"], r["ctrl"], r["shift"], r["alt"], r["handled"])
            for r in e.events("accelerator_key")]
    ours = {k[:4] for k in keys if k[4]}
    theirs = {k[:4] for k in keys if not k[4]}
    expect(theirs == {(0x46, True, False, False), (0x43, True, False, False),
                      (0x41, False, False, False)}, f"keys left to the page {theirs!r}")
    expect(len(e.events("reload")) == 2, f"reloads {e.events('reload')!r}")
    devtools = e.events("devtools_method")
    expect([(d["method"], json.loads(d["params"])) for d in devtools] ==
           [("Page.reload", {"ignoreCache": True})], f"bypassing reload {devtools!r}")
    levels = [r["value"] for r in e.events("zoom_factor")]
    expect(levels == [1.1, 1.25, 1.1], f"zoom levels {levels!r}")
    expect(json.loads(zoom.read_text()) == {"zoom_level": 1.1}, f"zoom file {zoom.read_text()!r}")
    expect(len(e.events("go_back")) == 1 and len(e.events("go_forward")) == 1, "history keys")
    if older:
        prints = [r for r in e.events("execute_script") if r["script"] == "window.print()"]
        expect(len(prints) == 1 and not e.events("show_print_ui"), "Ctrl+P without _16")
        err = stderr_of(wine, client)
        for line in ("ICoreWebView2Settings3 is not available on this WebView2 Runtime",
                     "ICoreWebView2_16 is not available on this WebView2 Runtime"):
            expect(line in err, f"stderr {err!r}")
    else:
        expect([r["kind"] for r in e.events("show_print_ui")] == [0], "Ctrl+P: the print UI")
        settings = {r["name"]: r["value"] for r in e.events("setting")}
        expect(settings.get("AreBrowserAcceleratorKeysEnabled") is False, f"settings {settings!r}")
    reports = {r["name"]: r for r in e.events("window")}
    full, back = reports["full"], reports["back"]
    print(f"F11: {full['frame']} client {full['client']}; again: {back['frame']}")
    expect(full["frame"][2:] == full["client"] and full["frame"][:2] == [0, 0] and
           full["client"][0] >= reports["before"]["client"][0] and
           full["client"][1] > reports["before"]["client"][1],
           f"F11: not full screen {full!r}")
    expect(back["maximized"] and back["frame"] == reports["before"]["frame"],
           f"F11 again: {back!r}")
    saved = json.loads(state_file.read_text())["main"]
    expect(saved["maximized"] and not saved["fullscreen"], f"window state {saved!r}")

    # The next start applies the remembered zoom; Ctrl+0 resets it, Ctrl+Q closes.
    e2 = Engine(wine, opts, display, "keys-2", [
        *open_page(), key(0x30, ctrl=True), {"do": "sleep", "ms": 200}, key(0x51, ctrl=True)])
    client = e2.start(name="keys-2")
    expect(wine.wait(client, 60) == 0, "Ctrl+Q did not close the client")
    levels = [r["value"] for r in e2.events("zoom_factor")]
    expect(levels == [1.1, 1.0], f"zoom at the next start {levels!r}")
    expect(json.loads(zoom.read_text()) == {"zoom_level": 1.0}, f"zoom file {zoom.read_text()!r}")


def case_page_fullscreen(wine: Wine, opts):
    """A page's own full screen covers the monitor without a frame and ends with it; the user's
    maximized window is what the window state keeps, also when the window closes while the page
    is full screen, and the next start opens maximized, not full screen."""
    display = shared_display(wine)
    state_file = roaming(wine) / ".window-state.json"
    state_file.unlink(missing_ok=True)
    e = Engine(wine, opts, display, "page_fullscreen", [
        *open_page(), {"do": "report", "name": "before"},
        {"do": "page_fullscreen", "on": True}, {"do": "sleep", "ms": 400},
        {"do": "report", "name": "full"},
        {"do": "page_fullscreen", "on": False}, {"do": "sleep", "ms": 400},
        {"do": "report", "name": "left"},
        {"do": "page_fullscreen", "on": True}, {"do": "sleep", "ms": 400},
        {"do": "report", "name": "full_again"},
        {"do": "close"}])
    client = e.start()
    expect(wine.wait(client, 60) == 0, "the client did not end well")
    reports = {r["name"]: r for r in e.events("window")}
    before, full, left = reports["before"], reports["full"], reports["left"]
    print(f"before {before['frame']}, full {full['frame']} client {full['client']}, "
          f"left {left['frame']}")
    expect(e.events("page_fullscreen")[0]["asked"] == 1, "nobody listened to the page")
    expect(full["frame"] == [0, 0, *full["client"]] and full["client"][1] > before["client"][1],
           f"page full screen {full!r}")
    expect(left["maximized"] and left["frame"] == before["frame"], f"after it {left!r}")
    expect(reports["full_again"]["frame"] == full["frame"], "the second full screen")
    saved = json.loads(state_file.read_text())["main"]
    # Closed while the page was full screen: neither it nor its missing frame is kept.
    expect(saved["maximized"] and not saved["fullscreen"] and saved["decorated"],
           f"window state {saved!r}")
    e2 = Engine(wine, opts, display, "page_fullscreen-2", [
        *open_page(), {"do": "report", "name": "next"}, {"do": "close"}])
    client = e2.start(name="page_fullscreen-2")
    expect(wine.wait(client, 60) == 0, "the second run did not end well")
    nxt = e2.events("window")[0]
    expect(nxt["maximized"] and nxt["frame"] == before["frame"], f"next start {nxt!r}")


PROXY = "proxy.corp.example:3128"
INTERNET_SETTINGS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings"


def set_proxy(wine: Wine, server):
    """The user's manual proxy as Internet Options writes it (Connections'
    DefaultConnectionSettings, which WinHTTP reads for the current user), or none."""
    key = INTERNET_SETTINGS + r"\Connections"
    if server is None:
        wine.run("reg", ["delete", key, "/v", "DefaultConnectionSettings", "/f"])
        return
    text = server.encode("ascii")
    blob = (bytes.fromhex("46000000" "00000000" "03000000") + len(text).to_bytes(4, "little") +
            text + bytes(4) + bytes(4) + bytes(32))
    rc = wine.run("reg", ["add", key, "/v", "DefaultConnectionSettings", "/t", "REG_BINARY",
                          "/d", blob.hex(), "/f"])
    expect(rc == 0, f"reg add: exit {rc}")


def case_authentication(wine: Wine, opts):
    """A sign-in request from the page's own host and from the user's proxy gets the engine's
    dialog; one from any other host (an iframe's, a proxy the user did not set) is cancelled with
    no dialog. Without ICoreWebView2_10 every request gets the engine's dialog."""
    display = shared_display(wine)
    set_proxy(wine, PROXY)
    asks = [f"{BRAND}/secure/report", "https://ads.example/frame",
            f"http://{PROXY}/", "http://other-proxy.example:8080/"]
    older = opts.runtime == "older"
    e = Engine(wine, opts, display, "authentication", [
        *open_page(),
        *({"do": "basic_auth", "uri": u, "challenge": 'Basic realm="desk"'} for u in asks),
        {"do": "sleep", "ms": 1500}, {"do": "mark", "name": "asked"},
        {"do": "wait_file", "path": windows_path(wine.work / "authentication.done")},
        {"do": "close"}])
    (wine.work / "authentication.done").unlink(missing_ok=True)
    want_dialogs = 4 if older else 2
    dialogs = Dialogs(wine, display, "authentication",
                      ["title=Sign in;press=Cancel"] * want_dialogs)
    try:
        client = e.start()
        e.wait_event(lambda r: r.get("event") == "mark" and r["name"] == "asked", 60, "requests")
        expect(dialogs.finish(30) == 0, f"sign-in dialogs: {dialogs.seen()!r}")
        more = Dialogs(wine, display, "authentication-more", ["title=Sign in;press=Cancel"],
                       seconds=2)
        expect(more.finish() == 1, f"a dialog too many: {more.seen()!r}")
        (wine.work / "authentication.done").write_text("ok")
        expect(wine.wait(client, 60) == 0, "the client did not end well")
    finally:
        set_proxy(wine, None)
    shown = sorted(t for d in dialogs.seen() for t in d["texts"])
    print(f"dialogs: {shown!r}")
    got = {r["uri"]: r for r in e.events("basic_authentication")}
    if older:
        expect(all(got[u]["asked"] == 0 and got[u]["dialog"] for u in asks), f"{got!r}")
        err = stderr_of(wine, client)
        expect("ICoreWebView2_10 is not available on this WebView2 Runtime" in err, err)
        return
    expect([got[u]["cancelled"] for u in asks] == [False, True, False, True],
           f"cancelled: {[(u, got[u]['cancelled']) for u in asks]!r}")
    expect(not any(r["answered"] for r in got.values()), "the client sent credentials")
    expect(shown == sorted(f"{u} asks you to sign in." for u in (asks[0], asks[2])),
           f"dialogs for {shown!r}")


MENU = ["back", "forward", "openLinkInNewWindow", "copyLinkLocation", "saveLinkAs",
        "inspectElement"]
FOLLOW = "Open Link in New Window"


def case_context_menu(wine: Wine, opts):
    """The context menu: "Open link in new window" is replaced in place by an item that follows
    the link as a plain click would (a brand link loads in the window, another site's opens in
    the default browser), "Inspect" is gone from a release build, and "Save link as" follows the
    download rule (the page's own link asks where to save it; another site's is refused). Without
    ICoreWebView2_11 the engine's menu stays as it is."""
    set_url_handlers(wine)
    display = shared_display(wine)
    folder = downloads_dir(wine)
    clear(folder)
    older = opts.runtime == "older"
    menu = {"do": "context_menu", "items": MENU}
    steps = [*open_page(),
             {**menu, "link": f"{BRAND}/reports/7", "select": "" if older else FOLLOW},
             {"do": "sleep", "ms": 300}]
    if not older:
        steps += [
            {**menu, "link": "https://example.org/news", "select": FOLLOW},
            {"do": "sleep", "ms": 300},
            {**menu, "link": f"{BRAND}/files/statement.pdf", "select": "saveLinkAs"},
            {"do": "wait_file", "path": windows_path(folder / "saved-link.bin")},
            {"do": "sleep", "ms": 1700},
            {**menu, "link": "https://cdn.example/x.bin", "select": "saveLinkAs"},
            {"do": "sleep", "ms": 500},
        ]
    steps.append({"do": "close"})
    dialogs = None if older else Dialogs(wine, display, "context_menu",
                                         ["title=Save As;press=Save"])
    e = Engine(wine, opts, display, "context_menu", steps)
    client = e.start()
    expect(wine.wait(client, 60) == 0, "the client did not end well")
    shown = e.events("context_menu_shown")
    if older:
        expect([i["name"] for i in shown[0]["items"]] == MENU and shown[0]["asked"] == 0,
               f"menu {shown!r}")
        err = stderr_of(wine, client)
        expect("ICoreWebView2_11 is not available on this WebView2 Runtime" in err, err)
        return
    expect(dialogs.finish() == 0, f"save dialog {dialogs.seen()!r}")
    items = [(i["name"], i["label"]) for i in shown[0]["items"]]
    print(f"menu: {items!r}")
    expect(items == [("back", "back"), ("forward", "forward"), ("custom", FOLLOW),
                     ("copyLinkLocation", "Copy link"), ("saveLinkAs", "Save link as")],
           f"menu {items!r}")
    expect(all(s["asked"] == 1 and not s["handled"] for s in shown), "the menu was not the engine's")
    navigates = [n["uri"] for n in e.events("navigate")]
    expect(navigates[1:] == [f"{BRAND}/reports/7"], f"followed links {navigates!r}")
    time.sleep(1)
    expect(e.launched() == ["https://example.org/news"], f"launched {e.launched()!r}")
    saves = {r["uri"]: r for r in e.events("download_starting")}
    expect(not saves[f"{BRAND}/files/statement.pdf"]["cancelled"] and
           saves["https://cdn.example/x.bin"]["cancelled"], f"saves {saves!r}")
    expect(sorted(p.name for p in folder.iterdir()) == ["saved-link.bin"],
           f"Downloads holds {sorted(p.name for p in folder.iterdir())!r}")


FRAME = "https://ads.example/frame.html"


def dialog(kind, name, uri=PAGE, message="", default=""):
    return {"do": "script_dialog", "kind": kind, "name": name, "uri": uri, "message": message,
            "default": default}


def main_window(display):
    """The client's own window among the windows titled as the product (its dialogs are too)."""
    def area(w):
        g = w.geometry()
        return g.width * g.height
    return max(display.find_windows(title=TITLE), key=area)


def closed_at_once(wine: Wine, client, started, state_file, what):
    """The client asked to close at `started` ended well within seconds, its window state
    written."""
    rc = wine.wait(client, 20)
    took = time.monotonic() - started
    print(f"{what}: exit {rc} after {took:.1f} s")
    expect(rc == 0, f"{what}: exit status {rc}")
    expect(took < 5, f"{what}: took {took:.1f} s")
    expect(state_file.exists(), f"{what}: no window state written")


def case_script_dialogs(wine: Wine, opts):
    """The page's alert, confirm and prompt as the window's own dialogs, with the Linux client's
    texts, only for the brand's own https page and its frames of the same origin: a frame of
    another origin and a brand page over http get no window and a dismissed answer. The third
    dialog within 10 s offers to stop more; once ticked, the page's later dialogs are dismissed
    without a window until another page loads. With a dialog up, the close button, WM_CLOSE
    (taskkill), Ctrl+W and the end of the session close the client at once with the window
    state written, the page answered once (a "leave this page?" as leave)."""
    display = shared_display(wine)
    g = Gates(wine, "script_dialogs")
    looked = wine.work / "script_dialogs.looked"
    prompt_looked = wine.work / "script_dialogs.prompt-looked"
    for p in (looked, prompt_looked):
        p.unlink(missing_ok=True)
    http_page = "http://app.talvernfunded.com/desk"
    steps = [
        *open_page(),
        dialog("alert", "a1", message="Layout saved."),
        dialog("alert", "frame_alert", FRAME, "You won a prize"),
        dialog("confirm", "c1", message="Delete the layout?"),
        dialog("confirm", "frame_confirm", FRAME, "Allow?"),
        dialog("confirm", "c2", message="Close all positions?"),
        dialog("prompt", "frame_prompt", FRAME, "Your password for app.talvernfunded.com"),
        dialog("prompt", "p1", message="Name of the layout", default="Main"),
        dialog("prompt", "p2", message="Rename it to", default="Other"),
        dialog("beforeunload", "b1"),
        dialog("alert", "a2", message="One more"),
        dialog("alert", "a3", message="Stopped"),
        dialog("confirm", "c3", message="Stopped too?"),
        g.step(),  # 1: the stop's dialogs answered
        {"do": "navigate", "uri": http_page}, {"do": "sleep", "ms": 300},
        dialog("alert", "http_alert", http_page, "Over http"),
        {"do": "navigate", "uri": PAGE}, {"do": "sleep", "ms": 300},
        dialog("alert", "a4", message="A new page"),
        g.step(),  # 2: the new page's dialog answered
        {"do": "close"},
    ]
    dialogs = Dialogs(wine, display, "script_dialogs", [
        f"title={TITLE};press=OK;hold={windows_path(looked)}",
        f"title={TITLE};press=OK",
        f"title={TITLE};press=Cancel",
        f"title={TITLE};press=OK;type=Desk 2;hold={windows_path(prompt_looked)}",
        f"title={TITLE};press=Cancel;type=Ignored",
        f"title={TITLE};press=Stay",
        f"title={TITLE};press=OK;check=1",
        f"title={TITLE};press=OK",
    ], seconds=20)
    e = Engine(wine, opts, display, "script_dialogs", steps)
    client = e.start()
    first = dialogs.wait(1, 30)
    display.screenshot(str(wine.logs / "alert.png"))
    looked.write_text("ok")
    dialogs.wait(4, 30)
    display.screenshot(str(wine.logs / "prompt.png"))
    prompt_looked.write_text("ok")
    e.wait_event(lambda r: r.get("event") == "script_dialog" and r["name"] == "c3", 60,
                 "the stopped page's dialogs")
    g.open(1)
    e.wait_event(lambda r: r.get("event") == "script_dialog" and r["name"] == "a4", 60,
                 "the new page's dialog")
    g.open(2)
    expect(wine.wait(client, 60) == 0, "the client did not end well")
    expect(dialogs.finish() == 0, f"the dialogs: {dialogs.seen()!r}")
    seen = dialogs.seen()
    for d in seen:
        print(f"dialog: {d['texts']} {d['buttons']} checks {d['checks']} field {d.get('field')!r}")
    expect(all(d["owner"] == TITLE for d in seen), f"owners {[d['owner'] for d in seen]!r}")
    # The window under the dialog still takes input (its close button, its keys).
    expect(all(d["owner_enabled"] for d in seen), f"owner disabled: {seen!r}")
    says = "app.talvernfunded.com says"
    want = [([says, "Layout saved."], ["OK"]),
            ([says, "Delete the layout?"], ["OK", "Cancel"]),
            ([says, "Close all positions?"], ["OK", "Cancel"]),
            ([says, "Name of the layout"], ["OK", "Cancel"]),
            ([says, "Rename it to"], ["OK", "Cancel"]),
            (["Leave this page?", "Changes you made may not be saved."], ["Stay", "Leave"]),
            ([says, "One more"], ["OK"]),
            ([says, "A new page"], ["OK"])]
    got = [(d["texts"], sorted(d["buttons"])) for d in seen]
    expect(got == [(t, sorted(b)) for t, b in want], f"dialogs {got!r}")
    stop = "Don't let this page show more dialogs"
    checks = [d["checks"] for d in seen]
    # From the third within 10 s; "leave this page?" is not counted and never offers it; a
    # new page counts afresh.
    expect(checks == [[], [], [stop], [stop], [stop], [], [stop], []], f"check boxes {checks!r}")
    expect([seen[3].get("field"), seen[4].get("field")] == ["Main", "Other"],
           f"the prompts offered {seen[3].get('field')!r}, {seen[4].get('field')!r}")
    outcomes = {r["name"]: r for r in e.events("script_dialog")}
    theirs = [n for n, r in outcomes.items() if r["runtime_dialog"]]
    expect(not theirs, f"the runtime's own dialog showed for {theirs!r}")
    answers = {n: (r["deferred"], r["result"]) for n, r in outcomes.items()}
    expect(answers == {
        "a1": (True, None), "c1": (True, True), "c2": (True, False), "p1": (True, "Desk 2"),
        "p2": (True, None), "b1": (True, False), "a2": (True, None), "a4": (True, None),
        # Answered at once, as dismissed, with no window.
        "frame_alert": (False, None), "frame_confirm": (False, False),
        "frame_prompt": (False, None), "a3": (False, None), "c3": (False, False),
        "http_alert": (False, None)}, f"answers {answers!r}")
    expect(not e.events("deferral_completed_again"), "a deferral completed twice")
    # The http page was shown (its dialog came from the committed page, not a refused one).
    http_loads = [r for r in e.events("navigation_starting") if r["uri"] == http_page]
    expect(http_loads and not http_loads[0]["cancelled"], f"the http page {http_loads!r}")
    settings = {r["name"]: r["value"] for r in e.events("setting")}
    expect(settings.get("AreDefaultScriptDialogsEnabled") is False, f"settings {settings!r}")

    # The page goes while a dialog is up: a new document (a deep link, a reload) or its render
    # process's end. Its dialog goes too, answered as dismissed.
    for how, goes in (("new-page", {"do": "navigate", "uri": f"{BRAND}/other"}),
                      ("render-exit", {"do": "process_failed", "kind": "render"})):
        gate = Gates(wine, f"script_dialogs-{how}")
        run = Engine(wine, opts, display, f"script_dialogs-{how}", [
            *open_page(), dialog("confirm", "old", message="Still there?"), gate.step(), goes,
            {"do": "sleep", "ms": 300}, {"do": "mark", "name": "gone"}, gate.step(),
            {"do": "close"}])
        up = Dialogs(wine, display, f"script_dialogs-{how}", [f"title={TITLE};press=#none"],
                     seconds=20)
        client = run.start(name=f"script_dialogs-{how}")
        expect(up.finish() == 0 and up.seen()[0]["found"], f"{how}: no dialog before")
        gate.open(1)
        run.wait_event(lambda r: r.get("event") == "mark", 30, f"{how}: the page to go")
        left = Dialogs(wine, display, f"script_dialogs-{how}-left", [f"title={TITLE};press=#none"],
                       seconds=2)
        expect(left.finish() == 1, f"{how}: the old page's dialog stayed: {left.seen()!r}")
        gate.open(2)
        expect(wine.wait(client, 30) == 0, f"{how}: the client did not end well")
        old = [(r["deferred"], r["accepted"]) for r in run.events("script_dialog")]
        expect(old == [(True, False)], f"{how}: the old page's dialog was answered {old!r}")
        if how == "render-exit":
            # Answered when the process ended, not only by the reload's new document.
            order = [r["event"] for r in run.events() if r["event"] in ("script_dialog", "reload")]
            expect(order == ["script_dialog", "reload"], f"{how}: {order!r}")

    # With a dialog up, every way of closing closes at once, with the window state written.
    state_file = roaming(wine) / ".window-state.json"
    # (taskkill sends WM_CLOSE to every top-level window of the process, the dialog's too.)
    for how, kind in (("close_button", "beforeunload"), ("taskkill", "alert"),
                      ("ctrl_w", "confirm"), ("end_session", "prompt")):
        state_file.unlink(missing_ok=True)
        gate = Gates(wine, f"script_dialogs-{how}")
        steps = [*open_page(), dialog(kind, "up", message="Still there?", default="x")]
        if how == "ctrl_w":
            steps += [gate.step(), key(0x57, ctrl=True)]
        up = Dialogs(wine, display, f"script_dialogs-{how}", [f"title={TITLE};press=#none"],
                     seconds=20)
        run = Engine(wine, opts, display, f"script_dialogs-{how}", steps)
        client = run.start(name=f"script_dialogs-{how}")
        expect(up.finish() == 0 and up.seen()[0]["found"], f"{how}: no dialog {up.seen()!r}")
        started = time.monotonic()
        if how == "close_button":
            main_window(display).close()
        elif how == "taskkill":
            expect(wine.run("taskkill", ["/im", "orvane-trader.exe"], name="taskkill") == 0,
                   "taskkill failed")
        elif how == "ctrl_w":
            gate.open(1)
        else:
            out = wine.work / "script_dialogs-end-session.json"
            out.unlink(missing_ok=True)
            rc = wine.run("session_ender.exe", [windows_path(out), TITLE, "end-session"],
                          {"DISPLAY": display.name}, name="end-session")
            ended = json.loads(out.read_text(encoding="utf-8")) if rc == 0 else {}
            expect(ended.get("end_answered") and not ended.get("window_after") and
                   state_file.exists(), f"WM_ENDSESSION with a dialog up: {ended!r}")
        closed_at_once(wine, client, started, state_file, f"{how} with the {kind} up")
        answered = [r for r in run.events("script_dialog") if r["name"] == "up"]
        leave = kind == "beforeunload"
        expect(len(answered) == 1 and answered[0]["deferred"] and
               answered[0]["accepted"] == leave, f"{how}: the page was answered {answered!r}")
        expect(not run.events("deferral_completed_again"), f"{how}: a deferral completed twice")


def case_closing_over_a_prompt(wine: Wine, opts):
    """The client's own questions do not hold the window: with the notification prompt or the
    download's Save As up, the window still takes input and its close button closes the client
    at once, the window state written; the question the page's request waited on is answered
    (the permission refused, the download cancelled), never left open."""
    display = shared_display(wine)
    state_file = roaming(wine) / ".window-state.json"
    (roaming(wine) / ".permissions.json").unlink(missing_ok=True)
    prompts = [("permission", TITLE,
                {"do": "permission", "kind": "notifications", "uri": BRAND + "/"})]
    if opts.runtime != "older":  # no download hook without ICoreWebView2_4
        prompts.append(("save_as", "Save As",
                        {"do": "download", "uri": f"{BRAND}/export/report.csv",
                         "via": "navigation", "suggested": "report.csv", "content": "a,b\n"}))
    clear(downloads_dir(wine))
    for how, title, step in prompts:
        state_file.unlink(missing_ok=True)
        run = Engine(wine, opts, display, f"closing-{how}", [*open_page(), step])
        up = Dialogs(wine, display, f"closing-{how}", [f"title={title};press=#none"], seconds=20)
        client = run.start(name=f"closing-{how}")
        expect(up.finish() == 0 and up.seen()[0]["found"], f"{how}: no prompt {up.seen()!r}")
        expect(up.seen()[0].get("owner_enabled"), f"{how}: the window is disabled under it")
        started = time.monotonic()
        main_window(display).close()
        closed_at_once(wine, client, started, state_file, f"close button over the {how} prompt")
        # The answer, then the deferral's Complete (the engine takes it up on its next turn,
        # which an ending client may not give it).
        events = [r for r in run.events() if r["event"] in (
            "permission_state_put", "download_cancel_put", "deferral_completed")]
        answer = ({"event": "permission_state_put", "state": "deny"} if how == "permission"
                  else {"event": "download_cancel_put", "value": True})
        expect([{k: v for k, v in r.items() if k != "t"} for r in events] ==
               [answer, {"event": "deferral_completed"}],
               f"{how}: the page's request was not answered: {events!r}")
        left = sorted(p.name for p in downloads_dir(wine).iterdir())
        expect(left == [], f"{how}: Downloads holds {left!r}")


CASES = {
    "closing_over_a_prompt": case_closing_over_a_prompt,
    "downloads": case_downloads,
    "permissions": case_permissions,
    "keys": case_keys,
    "page_fullscreen": case_page_fullscreen,
    "authentication": case_authentication,
    "context_menu": case_context_menu,
    "script_dialogs": case_script_dialogs,
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--state", type=Path, required=True)
    ap.add_argument("--bin", type=Path, required=True)
    ap.add_argument("--client", required=True)
    ap.add_argument("--fake-dir", required=True)
    ap.add_argument("--page", required=True)
    ap.add_argument("--runtime", choices=["current", "older"], default="current")
    ap.add_argument("case", choices=sorted(CASES))
    a = ap.parse_args()
    faulthandler.dump_traceback_later(170, exit=True)
    wine = Wine(a.state.resolve(), a.bin.resolve(),
                a.case if a.runtime == "current" else f"{a.case}_older")
    return run_case(wine, lambda: CASES[a.case](wine, a))


if __name__ == "__main__":
    sys.exit(main())
