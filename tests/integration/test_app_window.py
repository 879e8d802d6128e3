"""What users of an installed web-app window take for granted, in the real client: shutdown
signals as a normal close, a saved hidden window shown, offline deep links, keys, languages,
the context menu, permissions and the colour scheme."""

import json
import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import holds_for, pages, reports, stable_value, startpage, wait_until  # noqa: E402
from harness.notifications import NotificationRecorder  # noqa: E402
from harness.portal import FakeSettingsPortal  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

APP_COLOR = "#3a7d44"
OTHER_COLOR = "#7d3a6b"


def state_entry(s):
    with open(s.window_state_file) as f:
        return json.load(f)["main"]


def write_state(s, **main_entry):
    e = dict(width=1100, height=700, x=200, y=150, prev_x=200, prev_y=150, maximized=False,
             visible=True, decorated=True, fullscreen=False)
    e.update(main_entry)
    os.makedirs(os.path.dirname(s.window_state_file), exist_ok=True)
    with open(s.window_state_file, "w") as f:
        json.dump({"main": e}, f, indent=2)


def settled(win):
    return stable_value(lambda: (g := win.geometry()).viewable and g or None, 0.6, 15,
                        f"{win}'s geometry to settle")


class Shutdown(HarnessTestCase):
    def test_signals_close_the_window_and_write_its_state(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                s = self.session()
                proc, win = self.launch(s)
                wait_until(lambda: win.maximized, 10, "the window to open maximized")
                settled(win)
                win.unmaximize()
                wait_until(lambda: not win.maximized, 10, "the window to leave the maximized state")
                win.resize(1100, 700)
                win.move(300, 220)
                stable_value(lambda: (g := win.geometry()).size == (1100, 700) and g.x > 250 and g
                             or None, 0.6, 15, "the new size and place")
                os.kill(proc.pid, sig)
                self.assertEqual(proc.wait(15), 0, proc.stderr)
                e = state_entry(s)
                self.assertEqual((e["width"], e["height"], e["maximized"]), (1100, 700, False))
                self.assertLessEqual(abs(e["x"] - 300), 2, e)
                self.assertLessEqual(abs(e["y"] - 220), 2, e)


class HiddenWindow(HarnessTestCase):
    def test_a_window_saved_hidden_is_shown_and_can_be_closed(self):
        s = self.session()
        write_state(s, visible=False)
        proc, win = self.launch(s)
        self.assertTrue(settled(win).viewable)
        self.assertEqual(settled(win).size, (1100, 700))
        # A second launch brings it to the front instead of handing over to an unseen window.
        second = s.client()
        self.assertEqual(second.wait(15), 0, second.stderr)
        wait_until(lambda: win.active, 10, "the window to take the focus")
        win.close()
        self.assertEqual(proc.wait(15), 0, proc.stderr)
        self.assertTrue(state_entry(s)["visible"])


LINK = "talvernfunded://section/item?tab=2"
LINK_PATH = "/section/item?tab=2&desktop=1"


class OfflineLinks(HarnessTestCase):
    def offline_button(self, win, timeout=15):
        return wait_until(lambda: (i := win.capture_or_none()) and startpage.retry_button(i),
                          timeout, "the offline panel with its retry button", interval=0.1)

    def test_deep_link_while_offline_shows_the_notice_and_retries_that_link(self):
        host = self.brand.app_host
        s = self.session(serve=False)  # every brand host refuses connections
        _, win = self.launch(s, LINK)
        button = self.offline_button(win)
        self.assertTrue(startpage.is_start_page(win.capture()))
        win.screenshot(self.artifact("offline-deep-link.png"))
        # The host answers again: "Try again" checks it and opens the link, not the app's root.
        s.server.page(LINK_PATH, pages.page("deep", APP_COLOR), host=host)
        s.server.start()
        win.click(*startpage.center(button))
        s.server.wait_for_path(LINK_PATH, host=host)
        self.wait_showing(win, APP_COLOR)
        self.assertEqual(s.server.paths(host), ["/", LINK_PATH])

    def test_a_link_handed_over_while_offline_and_an_http_error_page(self):
        host = self.brand.app_host
        s = self.session()
        s.server.page("/?desktop=1", pages.page("app", APP_COLOR), host=host)
        # The web application's own error page is shown as it is.
        s.server.page("/down?desktop=1", pages.page("503", OTHER_COLOR), host=host, status=503)
        proc, win = self.launch(s)
        self.wait_showing(win, APP_COLOR)
        second = s.client("talvernfunded://down")
        self.assertEqual(second.wait(15), 0, second.stderr)
        self.wait_showing(win, OTHER_COLOR)
        # The network goes: the next link shows the notice.
        s.server.stop()
        second = s.client(LINK)
        self.assertEqual(second.wait(15), 0, second.stderr)
        self.offline_button(win)
        s.stop(proc)


class Languages(HarnessTestCase):
    # What a charting library does with the page's language: a tag such as "C" throws.
    PROBE = ("({languages: navigator.languages, language: navigator.language,"
             " number: new Intl.NumberFormat(navigator.language).format(1234.5),"
             " intl: Intl.DateTimeFormat().resolvedOptions().locale})")

    def test_engine_gets_valid_tags_from_the_locale_environment(self):
        host = self.brand.app_host
        cases = [({"LANG": "C.UTF-8"}, ["en-US"]),
                 ({"LANG": "C.UTF-8", "LANGUAGE": "de_DE:fr"}, ["de-DE", "fr"])]
        for extra, tags in cases:
            with self.subTest(**extra):
                s = self.session()
                s.server.page("/?desktop=1", pages.reporting_page("lang", self.PROBE, APP_COLOR),
                              host=host)
                proc = s.client(env=s.env(**extra))
                rep = wait_until(lambda: reports(s.server, "lang"), 20, "the page's report")[0]
                self.assertEqual(rep["outcome"], "resolved", rep)
                got = json.loads(rep["detail"])
                # The engine shows pages the first language only (navigator.languages too).
                self.assertEqual(got["language"].lower(), tags[0].lower(), got)
                # Every one goes out in Accept-Language, in order.
                accept = s.server.requests(host)[-1].headers.get("Accept-Language", "")
                sent = [part.split(";")[0].strip().lower() for part in accept.split(",")]
                self.assertEqual(sent, [t.lower() for t in tags], accept)
                s.stop(proc)


def zoom_file(s):
    return os.path.join(os.path.dirname(s.window_state_file), ".zoom.json")


def zoom_level(s):
    try:
        with open(zoom_file(s)) as f:
            return json.load(f)["zoom_level"]
    except FileNotFoundError:
        return None


class Keys(HarnessTestCase):
    def open_app(self, s, page_html, path="/?desktop=1"):
        s.server.page(path, page_html, host=self.brand.app_host)
        proc, win = self.launch(s)
        s.server.wait_for_path(path, host=self.brand.app_host)
        return proc, win

    def test_reload_keys(self):
        host = self.brand.app_host
        s = self.session()
        _, win = self.open_app(s, pages.page("app", APP_COLOR))
        self.wait_showing(win, APP_COLOR)
        for n, key in enumerate(("ctrl+r", "F5", "ctrl+shift+r"), start=2):
            win.key(key)
            req = s.server.wait_for_path("/?desktop=1", host=host, nth=n)
            bypass = "no-cache" in (req.headers.get("Cache-Control", "") +
                                    req.headers.get("Pragma", ""))
            self.assertEqual(bypass, key == "ctrl+shift+r", (key, req.headers))
        # On the start page a reload runs its check again.
        s2 = self.session(serve=False)
        _, win2 = self.launch(s2)
        wait_until(lambda: (i := win2.capture_or_none()) and startpage.retry_button(i), 15,
                   "the offline panel")
        s2.server.start()
        s2.server.page("/?desktop=1", pages.page("app", APP_COLOR), host=host)
        win2.key("F5")
        s2.server.wait_for_path("/?desktop=1", host=host)
        self.wait_showing(win2, APP_COLOR)

    def test_zoom_keys_and_the_remembered_level(self):
        s = self.session()
        width = pages.reporting_page("width", "innerWidth", APP_COLOR)
        proc, win = self.open_app(s, width)
        first = int(wait_until(lambda: reports(s.server, "width"), 15, "the width")[0]["detail"])
        win.key("ctrl+plus")
        win.key("ctrl+plus")
        wait_until(lambda: zoom_level(s) == 1.25, 10, "zoom 125 %")
        win.key("ctrl+minus")
        wait_until(lambda: zoom_level(s) == 1.1, 10, "zoom 110 %")
        win.key("ctrl+plus")
        win.key("ctrl+w")  # closes through the normal exit
        self.assertEqual(proc.wait(15), 0, proc.stderr)
        self.assertTrue(os.path.exists(s.window_state_file))
        # The next run shows the page at 125 %: fewer CSS pixels across the same window.
        proc, win = self.launch(s)
        second = int(wait_until(lambda: reports(s.server, "width")[1:], 15, "the width")[0]["detail"])
        self.assertLessEqual(abs(second - first / 1.25), 2, (first, second))
        win.key("ctrl+0")
        wait_until(lambda: zoom_level(s) == 1.0, 10, "zoom 100 %")
        win.key("ctrl+q")
        self.assertEqual(proc.wait(15), 0, proc.stderr)

    def test_fullscreen_history_and_print(self):
        host = self.brand.app_host
        s = self.session()
        s.server.page("/b", pages.page("b", OTHER_COLOR), host=host)
        proc, win = self.open_app(s, pages.link_page(f"https://{host}/b", APP_COLOR, target=None))
        self.wait_showing(win, APP_COLOR)
        win.click_center()
        self.wait_showing(win, OTHER_COLOR)
        win.key("alt+Left")
        self.wait_showing(win, APP_COLOR)
        win.key("alt+Right")
        self.wait_showing(win, OTHER_COLOR)

        win.key("ctrl+p")
        dialog = wait_until(lambda: [w for w in self.display.find_windows(pid=proc.pid) if w != win],
                            15, "the print dialog")[0]
        self.assertIn("Print", dialog.title)
        dialog.wait_settled()
        dialog.screenshot(self.artifact("print-dialog.png"))
        dialog.key("Escape")
        wait_until(lambda: not dialog.exists(), 10, "the print dialog to close")

        win.key("F11")
        wait_until(lambda: "FULLSCREEN" in win.state(), 10, "full screen")
        win.key("F11")
        wait_until(lambda: "FULLSCREEN" not in win.state(), 10, "full screen to end")
        # The user's own full screen is remembered.
        win.key("F11")
        wait_until(lambda: "FULLSCREEN" in win.state(), 10, "full screen")
        win.key("ctrl+w")
        self.assertEqual(proc.wait(15), 0, proc.stderr)
        self.assertTrue(state_entry(s)["fullscreen"])

    def test_a_pages_fullscreen_is_not_carried_into_the_next_run(self):
        s = self.session()
        proc, win = self.open_app(s, pages.page(
            "fs", APP_COLOR, script="addEventListener('click',()=>document.documentElement"
                                    ".requestFullscreen())"))
        self.wait_showing(win, APP_COLOR)
        win.click_center()
        wait_until(lambda: "FULLSCREEN" in win.state(), 10, "the page's full screen")
        win.key("ctrl+w")
        self.assertEqual(proc.wait(15), 0, proc.stderr)
        e = state_entry(s)
        self.assertFalse(e["fullscreen"], e)
        self.assertTrue(e["maximized"], e)


class ContextMenu(HarnessTestCase):
    def open_in_new_window(self, win):
        """Right-clicks the link that covers the window and takes the menu's second item."""
        g = win.geometry()
        win.click(g.width // 2, g.height // 2, button=3)
        self.display.screenshot(self.artifact("context-menu.png"))
        self.display.key("Down", "Down", "Return")

    def test_open_link_in_new_window_follows_the_click_rule(self):
        host = self.brand.app_host
        off = "https://offbrand.example/x"
        s = self.session()
        s.server.page("/?desktop=1", pages.link_page(f"https://{host}/b", APP_COLOR, target=None),
                      host=host)
        s.server.page("/b", pages.link_page(off, OTHER_COLOR, target=None), host=host)
        proc, win = self.launch(s)
        self.wait_showing(win, APP_COLOR)
        # On-brand: opens in the window, nothing goes to the browser.
        self.open_in_new_window(win)
        self.wait_showing(win, OTHER_COLOR)
        self.assertEqual(s.recorder.entries(), [])
        # Off-brand: the default handler gets it, the window stays.
        self.open_in_new_window(win)
        self.assertEqual(s.recorder.wait_for(1), [off])
        self.assertTrue(s.recorder.stays_at(1))
        self.wait_showing(win, OTHER_COLOR, timeout=2)
        s.stop(proc)

def report_js(name, value_js):
    return ("fetch(" + json.dumps(pages.REPORT_PATH) + "+'?name=" + name +
            "&outcome=resolved&detail='+encodeURIComponent(String(" + value_js + ")),"
            "{cache:'no-store'})")


# On load: the permission the page has, a notification when granted, and what geolocation says;
# on a click: a request for the notification permission, then a notification when granted.
PERMISSION_PAGE = pages.page("alerts", APP_COLOR, script=(
    "function notify(t){new Notification(t,{body:'EURUSD crossed 1.1000'})}"
    "addEventListener('load',()=>{" + report_js("state", "Notification.permission") + ";"
    "if(Notification.permission==='granted')notify('Welcome back');"
    "navigator.geolocation.getCurrentPosition(()=>{" + report_js("geo", "'position'") + "},"
    "e=>{" + report_js("geo", "e.code") + "})});"
    "addEventListener('click',()=>Notification.requestPermission().then(p=>{"
    + report_js("asked", "p") + ";if(p==='granted')notify('Price alert')}));"))


def permissions_file(s):
    return os.path.join(os.path.dirname(s.window_state_file), ".permissions.json")


class Permissions(HarnessTestCase):
    def start(self, s):
        s.server.page("/?desktop=1", PERMISSION_PAGE, host=self.brand.app_host)
        proc, win = self.launch(s)
        self.wait_showing(win, APP_COLOR)
        return proc, win

    def others(self, proc, win):
        return [w for w in self.display.find_windows(pid=proc.pid) if w != win]

    def prompt(self, proc, win):
        win.click_center()
        return wait_until(lambda: self.others(proc, win), 10, "the permission prompt")[0]

    def answers(self, s, name, n):
        return [r["detail"] for r in wait_until(lambda: reports(s.server, name)[n - 1:] and
                                                reports(s.server, name), 15, f"report {name}")]

    def test_notifications_asked_once_shown_and_remembered(self):
        s = self.session()
        recorder = NotificationRecorder(s.bus.address, s.dir)
        self.addCleanup(recorder.stop)
        origin = f"https://{self.brand.app_host}"

        proc, win = self.start(s)
        self.assertEqual(self.answers(s, "state", 1), ["default"])
        dialog = self.prompt(proc, win)
        dialog.wait_settled()
        dialog.screenshot(self.artifact("notification-prompt.png"))
        dialog.key("alt+a")
        self.assertEqual(self.answers(s, "asked", 1), ["granted"])
        shown = recorder.wait_for(1)
        self.assertEqual((shown[0]["summary"], shown[0]["body"]),
                         ("Price alert", "EURUSD crossed 1.1000"))
        with open(permissions_file(s)) as f:
            self.assertEqual(json.load(f), {origin: {"notifications": "allow"}})
        s.stop(proc)

        # The next run: granted from the start, no prompt.
        proc, win = self.start(s)
        self.assertEqual(self.answers(s, "state", 2), ["default", "granted"])
        self.assertEqual(recorder.wait_for(2)[1]["summary"], "Welcome back")
        win.click_center()
        self.assertEqual(self.answers(s, "asked", 2), ["granted", "granted"])
        self.assertTrue(holds_for(lambda: not self.others(proc, win), 1.0))
        s.stop(proc)

    def test_refused_permissions_never_prompt_and_a_block_is_remembered(self):
        s = self.session()
        proc, win = self.start(s)
        # Geolocation: refused (PERMISSION_DENIED) without a prompt.
        self.assertEqual(self.answers(s, "geo", 1), ["1"])
        self.assertFalse(self.others(proc, win))
        self.prompt(proc, win).key("alt+b")
        self.assertEqual(self.answers(s, "asked", 1), ["denied"])
        s.stop(proc)
        proc, win = self.start(s)
        # The engine may show a remembered refusal to pages as "default"; asking is refused
        # at once.
        self.assertIn(self.answers(s, "state", 2)[1], ("default", "denied"))
        win.click_center()
        self.assertEqual(self.answers(s, "asked", 2), ["denied", "denied"])
        self.assertTrue(holds_for(lambda: not self.others(proc, win), 1.0))
        s.stop(proc)


    def test_clipboard_read_is_refused_and_write_works_on_a_brand_page(self):
        s = self.session()
        # Another program owns the clipboard, with something the page must not read.
        owner = s.spawn(["/usr/bin/python3", "-c", CLIPBOARD_OWNER], name="clipboard-owner",
                        namespace=False)
        wait_until(lambda: "owned" in owner.stdout, 10, "the clipboard to be owned")
        s.server.page("/?desktop=1", pages.page("clip", APP_COLOR, script=(
            "let n=0;addEventListener('click',()=>{if(++n===1)navigator.clipboard.readText().then("
            "t=>" + report_js("read", "'read: '+t") + ",e=>" + report_js("read", "e.name") + ");"
            "else navigator.clipboard.writeText('EURUSD 1.1000').then("
            "()=>" + report_js("write", "'ok'") + ",e=>" + report_js("write", "e.name") + ")})")),
            host=self.brand.app_host)
        proc, win = self.launch(s)
        self.wait_showing(win, APP_COLOR)
        win.click_center()
        self.assertEqual(self.answers(s, "read", 1), ["NotAllowedError"])
        win.click_center()
        self.assertEqual(self.answers(s, "write", 1), ["ok"])
        self.assertFalse(self.others(proc, win))
        s.stop(proc)

CLIPBOARD_OWNER = (
    "import gi;gi.require_version('Gtk','3.0');from gi.repository import Gtk,Gdk;"
    "c=Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD);c.set_text('account password',-1);c.store();"
    "print('owned',flush=True);Gtk.main()")


DIALOG_PAGE = pages.page("dialogs", APP_COLOR, script=(
    "let clicks=0;addEventListener('click',()=>{if(++clicks>1)return;"
    "alert('Order filled');" + report_js("alert", "'closed'") + ";"
    "const c=confirm('Close the position?');" + report_js("confirm", "c") + ";"
    "const p=prompt('Lot size','0.10');" + report_js("prompt", "p") + ";"
    "addEventListener('beforeunload',e=>{e.preventDefault();e.returnValue=''})});"))

UPLOAD_PAGE = pages.page("upload", APP_COLOR, body=(
    '<input type="file" id="f" style="position:fixed;left:0;top:0;width:100%;height:100%;'
    'opacity:0">'), script=(
    "document.getElementById('f').addEventListener('change',e=>{"
    + report_js("file", "e.target.files[0].name") + "})"))


class Dialogs(HarnessTestCase):
    def others(self, proc, win):
        return [w for w in self.display.find_windows(pid=proc.pid) if w != win]

    def next_dialog(self, proc, win, gone=None):
        if gone is not None:
            wait_until(lambda: not gone.exists(), 10, "the last dialog to close")
        return wait_until(lambda: self.others(proc, win), 10, "a dialog")[0]

    def report(self, s, name):
        return wait_until(lambda: reports(s.server, name), 10, f"report {name}")[0]["detail"]

    def test_alert_confirm_prompt_and_beforeunload_are_native_dialogs(self):
        s = self.session()
        s.server.page("/?desktop=1", DIALOG_PAGE, host=self.brand.app_host)
        proc, win = self.launch(s)
        self.wait_showing(win, APP_COLOR)
        win.click_center()
        alert = self.next_dialog(proc, win)
        alert.wait_settled()
        alert.screenshot(self.artifact("alert.png"))
        alert.key("Return")
        self.assertEqual(self.report(s, "alert"), "closed")
        confirm = self.next_dialog(proc, win, gone=alert)
        confirm.key("Return")
        self.assertEqual(self.report(s, "confirm"), "true")
        prompt = self.next_dialog(proc, win, gone=confirm)
        prompt.key("ctrl+a")
        self.display.tool("xdotool", "type", "--delay", "30", "0.25")
        prompt.key("Return")
        self.assertEqual(self.report(s, "prompt"), "0.25")
        wait_until(lambda: not prompt.exists(), 10, "the prompt to close")

        # The close button asks the page; "Stay" keeps the window, "Leave" closes it normally.
        win.close()
        leave = self.next_dialog(proc, win)
        leave.wait_settled()
        leave.screenshot(self.artifact("beforeunload.png"))
        leave.key("Escape")
        wait_until(lambda: not leave.exists(), 10, "the question to close")
        # Longer than the wait for a page that does not answer: the user's "Stay" holds.
        self.assertTrue(holds_for(lambda: proc.running() and win.exists(), 4.0))
        win.close()
        self.next_dialog(proc, win).key("Return")
        self.assertEqual(proc.wait(15), 0, proc.stderr)
        self.assertTrue(os.path.exists(s.window_state_file))

    def test_file_input_opens_the_native_chooser(self):
        s = self.session()
        document = os.path.join(s.dir, "passport-scan.pdf")
        with open(document, "wb") as f:
            f.write(b"%PDF-1.4\n")
        s.server.page("/?desktop=1", UPLOAD_PAGE, host=self.brand.app_host)
        proc, win = self.launch(s)
        self.wait_showing(win, APP_COLOR)
        win.click_center()
        chooser = self.next_dialog(proc, win)
        chooser.wait_settled()
        chooser.screenshot(self.artifact("file-chooser.png"))
        chooser.key("ctrl+l")
        self.display.tool("xdotool", "type", "--delay", "20", document)
        chooser.wait_settled()  # the typed path drawn, its completion done
        chooser.screenshot(self.artifact("file-chooser-typed.png"))
        chooser.key("Return")
        self.assertEqual(self.report(s, "file"), "passport-scan.pdf")
        s.stop(proc)


class Displays(HarnessTestCase):
    def test_minimum_size_fits_a_scale_2_screen(self):
        # 1920x1080 at scale 2 is 960x540 logical: less than the 1000x640 minimum.
        s = self.session()
        proc = s.client(env=s.env(GDK_SCALE="2"))
        win = s.window_of(proc)
        wait_until(lambda: win.maximized, 10, "the window to open maximized")
        g = win.wait_settled()
        win.screenshot(self.artifact("scale-2.png"))
        self.assertLessEqual(g.x + g.width, self.display.width, g)
        self.assertLessEqual(g.y + g.height, self.display.height, g)
        self.assertGreaterEqual(min(g.x, g.y), 0, g)
        # Restored from maximized it still fits.
        win.unmaximize()
        wait_until(lambda: not win.maximized, 10, "the window to leave the maximized state")
        g = settled(win)
        self.assertLessEqual(g.width, self.display.width, g)
        self.assertLessEqual(g.height, self.display.height, g)
        s.stop(proc)


# Reports whether the page sees a dark preference at load, and each change after.
SCHEME_PAGE = pages.page("scheme", APP_COLOR, script=(
    "const m=matchMedia('(prefers-color-scheme: dark)');"
    + report_js("dark", "m.matches") + ";m.addEventListener('change',()=>{"
    + report_js("dark", "m.matches") + "})"))


class ColourScheme(HarnessTestCase):
    def dark_reports(self, s, n):
        return [r["detail"] for r in wait_until(lambda: reports(s.server, "dark")[n - 1:] and
                                                reports(s.server, "dark"), 15, "the page's report")]

    def test_pages_follow_the_portals_colour_scheme(self):
        s = self.session()
        portal = FakeSettingsPortal(s.bus.address, s.dir, 1)  # prefers dark
        self.addCleanup(portal.stop)
        s.server.page("/?desktop=1", SCHEME_PAGE, host=self.brand.app_host)
        proc = s.client()
        win = s.window_of(proc)
        self.assertEqual(self.dark_reports(s, 1)[-1], "true")
        portal.set(2)  # the user switches to light
        self.assertEqual(self.dark_reports(s, 2)[-1], "false")
        s.stop(proc)

    def test_without_a_portal_the_gtk_theme_decides_and_the_start_page_is_dark(self):
        for theme, dark in (("Adwaita", "false"), ("Adwaita:dark", "true")):
            with self.subTest(theme=theme):
                s = self.session()
                s.server.page("/?desktop=1", SCHEME_PAGE, host=self.brand.app_host)
                proc = s.client(env=s.env(GTK_THEME=theme))
                s.window_of(proc)
                self.assertEqual(self.dark_reports(s, 1)[-1], dark)
                s.stop(proc)
        # The start page in a dark desktop: its offline notice.
        s = self.session(serve=False)
        portal = FakeSettingsPortal(s.bus.address, s.dir, 1)
        self.addCleanup(portal.stop)
        proc, win = self.launch(s)
        wait_until(lambda: (i := win.capture_or_none()) and startpage.retry_button(i), 15,
                   "the offline panel")
        self.assertTrue(startpage.is_start_page(win.capture()))
        win.screenshot(self.artifact("start-page-dark.png"))
        s.stop(proc)


if __name__ == "__main__":
    main()
