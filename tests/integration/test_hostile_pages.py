"""What a hostile or broken page can make the client do, seen from the network and the screen.

Refused top-frame navigations are decided before the engine contacts anyone: the refused host is
resolved by a recording name server and served from an address of its own, so a look-up, a
connection, a handshake or a request would each be seen."""

import fcntl
import json
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Hang, Response, holds_for, pages, startpage, wait_until  # noqa: E402
from harness.server import ConnectionRecorder  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

BRAND_COLOR = "#2f5a6b"
FRAME_COLOR = "#6b5a2f"
REFUSED = "offbrand.example"
FRAMED = "elsewhere.example"

# A page's own script, run 1.5 s after load (the window shows the page by then).
LATER = "addEventListener('load',()=>setTimeout(()=>{%s},1500));"

# (how the top frame is sent off the brand, the page's extra markup, its script, what the
# default handler is then given)
LEAVE = [
    ("link click", '<a id=l href="https://offbrand.example/secret?token=1" style="position:fixed;'
     'left:0;top:200px;width:100%;height:600px;display:block"></a>', "",
     "https://offbrand.example/secret?token=1"),
    ("script", "", LATER % "location.href='https://offbrand.example/script?token=2'",
     "https://offbrand.example/script?token=2"),
    ("form post", '<form id=f method=post action="https://offbrand.example/post">'
     '<input name=token value=3></form>', LATER % "document.getElementById('f').submit()",
     "https://offbrand.example/post"),
    ("meta refresh", '<meta http-equiv="refresh" content="2;url=https://offbrand.example/refresh">',
     "", "https://offbrand.example/refresh"),
    ("plain http link", "", LATER % "location.href='http://offbrand.example/plain?token=4'",
     "http://offbrand.example/plain?token=4"),
    ("brand redirect", "", LATER % "location.href='/away'", "https://offbrand.example/redirected"),
    ("prefetch hints", '<link rel=dns-prefetch href="https://offbrand.example/">'
     '<link rel=preconnect href="https://offbrand.example/">'
     '<a href="https://offbrand.example/hover">a link to hover</a>', "", None),
]


class RefusedBeforeTheNetwork(HarnessTestCase):
    def test_a_refused_host_is_never_looked_up_connected_to_or_asked(self):
        for how, markup, script, opened in LEAVE:
            with self.subTest(how=how):
                s = self.session(looked_up=(REFUSED, FRAMED))
                host = self.brand.app_host
                s.server.route("/away", Response(302, b"", headers={
                    "Location": "https://offbrand.example/redirected"}), host=host)
                # An iframe of another off-brand host still loads: the observer sees look-ups.
                frame = (f'<iframe src="https://{FRAMED}/frame" style="position:fixed;left:0;'
                         'top:40px;width:300px;height:100px;border:0"></iframe>')
                s.looked_up_server.page("/frame", pages.page("frame", FRAME_COLOR), host=FRAMED)
                s.server.page("/case", pages.page(how, BRAND_COLOR, body=markup + frame,
                                                  script=script), host=host)
                proc, win = self.launch(s, f"{self.brand.scheme}://case")
                self.wait_showing(win, BRAND_COLOR)
                s.looked_up_server.wait_for_path("/frame", host=FRAMED)
                self.assertTrue(s.dns.questions(FRAMED))
                if how == "link click":
                    win.click(700, 500)
                elif how == "prefetch hints":
                    win.point(60, 30)
                if opened:
                    self.assertEqual(s.recorder.wait_for(1), [opened])
                self.assertTrue(s.recorder.stays_at(1 if opened else 0, 1.5), s.recorder.entries())
                seen = {
                    "look-ups": [q.qtype for q in s.dns.questions(REFUSED)],
                    "handshakes": [n for n in s.looked_up_server.server_names() if n == REFUSED],
                    "requests": [r.path for r in s.looked_up_server.requests(REFUSED) +
                                 s.server.requests(REFUSED)],
                    "port 80": [c.split(b"\r\n")[0] for c in s.looked_up_http.seen()],
                }
                self.assertEqual(seen, {"look-ups": [], "handshakes": [], "requests": [],
                                        "port 80": []})
                self.wait_showing(win, BRAND_COLOR, timeout=1)
                s.stop(proc)


def framed_page(frame_url, script=""):
    """A brand page whose window is mostly an off-brand iframe (from 100,100 on)."""
    return pages.page("framed", BRAND_COLOR, script=script, body=(
        f'<iframe src="{frame_url}" style="position:fixed;left:100px;top:100px;width:800px;'
        'height:500px;border:0"></iframe>'))


PHISH = "https://offbrand.example/login"
PHISH_START = "app://localhost/index.html#retry=" + PHISH.replace(":", "%3A").replace("/", "%2F")


class StartPageOnlyFromTheProgram(HarnessTestCase):
    def offline_button(self, win, timeout):
        return wait_until(lambda: (i := win.capture_or_none()) and startpage.retry_button(i),
                          timeout, "the offline panel with its retry button", interval=0.1)

    def test_web_content_cannot_open_the_start_page(self):
        host = self.brand.app_host
        # The top frame sent to the start page, and the start page framed by the brand's page.
        for how in ("top frame", "iframe"):
            with self.subTest(how=how):
                s = self.session()
                if how == "top frame":
                    html = pages.page("sends", BRAND_COLOR,
                                      script=LATER % f"location.href={json.dumps(PHISH_START)}")
                else:
                    html = framed_page(PHISH_START)
                s.server.page("/case", html, host=host)
                proc, win = self.launch(s, f"{self.brand.scheme}://case")
                self.wait_showing(win, BRAND_COLOR)
                # Long enough for the page's script and the notice to appear.
                never = holds_for(lambda: not ((i := win.capture_or_none()) and
                                               (startpage.retry_button(i) or
                                                i.matching(startpage.TILE))), 4.0)
                win.screenshot(self.artifact(f"{how}.png"))
                self.assertTrue(never, "the start page was shown")
                self.wait_showing(win, BRAND_COLOR, timeout=1)
                self.assertEqual(s.server.requests(REFUSED), [])
                self.assertEqual(s.recorder.entries(), [])
                s.stop(proc)

    def test_a_failed_http_brand_page_is_retried_at_its_own_address(self):
        host = self.brand.app_host
        s = self.session()
        plain = f"http://{host}/plain?x=1"
        s.server.page("/case", pages.link_page(plain, BRAND_COLOR, target=None), host=host)
        proc, win = self.launch(s, f"{self.brand.scheme}://case")
        self.wait_showing(win, BRAND_COLOR)
        win.click_center()  # nothing listens on port 80: the load fails for want of a network
        button = self.offline_button(win, 15)
        port80 = ConnectionRecorder(s.server.address)
        self.addCleanup(port80.stop)
        before = len(s.server.requests(host))
        win.click(*startpage.center(button))
        # The check goes to the failed page's own origin, then to that page.
        wait_until(lambda: port80.seen(), 10, "the retry on port 80")
        self.assertEqual(port80.seen()[0].split(b"\r\n")[0], b"GET / HTTP/1.1")
        self.assertEqual(s.server.requests(host)[before:], [])
        s.stop(proc)

    def test_a_deep_link_handed_over_during_the_check_is_not_lost(self):
        host = self.brand.app_host
        s = self.session()

        def slow(seconds, response):
            def respond(_req):
                time.sleep(seconds)
                return response
            return respond
        # The check answers while the deep link's page is still on its way.
        s.server.route("/", slow(1.5, Response(200, b"check")), host=host)
        s.server.page("/?desktop=1", pages.page("app", "#5a2f6b"), host=host)
        s.server.route("/deep/page?desktop=1", slow(3.0, Response(200, pages.page(
            "deep", BRAND_COLOR).encode())), host=host)
        proc, win = self.launch(s)
        s.server.wait_for_path("/", host=host)
        second = s.client(f"{self.brand.scheme}://deep/page")
        self.assertEqual(second.wait(20), 0, second.stderr)
        s.server.wait_for_path("/deep/page?desktop=1", host=host)
        self.wait_showing(win, BRAND_COLOR, timeout=15)
        self.assertTrue(s.server.no_new_requests(1.0, host))
        self.assertNotIn("/?desktop=1", s.server.paths(host))
        s.stop(proc)



class FramesCannotSpeakAsTheBrand(HarnessTestCase):
    def open_framed(self, s, frame_html, script=""):
        host = self.brand.app_host
        s.server.page("/frame", frame_html, host=REFUSED)
        s.server.page("/case", framed_page(f"https://{REFUSED}/frame", script), host=host)
        proc, win = self.launch(s, f"{self.brand.scheme}://case")
        s.server.wait_for_path("/frame", host=REFUSED)
        wait_until(lambda: (i := win.capture_or_none()) is not None and
                   i.regions(tuple(int(FRAME_COLOR[k:k + 2], 16) for k in (1, 3, 5)), 10000),
                   10, "the iframe")
        return proc, win

    def test_a_frames_script_link_never_runs_in_the_brands_page(self):
        host = self.brand.app_host
        for link_host in ("localhost", host):
            with self.subTest(link_host=link_host):
                s = self.session()
                # Run in the brand's page, the link would send the brand's cookie to its server
                # (in the iframe's, it asks the iframe's host).
                js = "javascript://" + link_host + "/%0Afetch(%27/stolen?%27+document.cookie)"
                proc, win = self.open_framed(s, pages.link_page(js, FRAME_COLOR, target=None),
                                             script="document.cookie='session=secret'")
                before = len(s.server.requests())
                win.click(500, 350, button=3)
                self.display.screenshot(self.artifact(f"menu-{link_host}.png"))
                self.display.key("Down", "Down", "Return")  # "Open Link in New Window", if offered
                s.server.no_new_requests(2.0)
                self.assertEqual([r.url for r in s.server.requests()[before:]], [])
                self.assertEqual(s.recorder.entries(), [])
                s.stop(proc)



# What an off-brand frame tries, 1 s after it loaded (its own script).
FRAME_TRIES = [
    ("alert", "alert('app.talvernfunded.com says: session expired')"),
    ("confirm", "confirm('Continue?')"),
    ("prompt", "prompt('Password')"),
    ("alert in a loop", "setInterval(()=>alert('again'),300)"),
    # The bypass of a script override in each frame: a fresh child frame's own alert.
    ("fresh child's alert", "const f=document.createElement('iframe');document.body.append(f);"
     "f.contentWindow.alert('from a fresh frame')"),
    ("fresh child's prompt", "const f=document.createElement('iframe');document.body.append(f);"
     "f.contentWindow.prompt('Password')"),
    ("restored alert", "delete window.alert;alert('restored')"),
    ("print", "print()"),
    ("fresh child's print", "const f=document.createElement('iframe');document.body.append(f);"
     "f.contentWindow.print()"),
]


class FramesDialogsAndPrinting(HarnessTestCase):
    def others(self, proc, win):
        return [w for w in self.display.find_windows(pid=proc.pid) if w != win]

    def test_an_offbrand_frame_shows_no_dialog_and_no_print_dialog(self):
        host = self.brand.app_host
        for what, js in FRAME_TRIES:
            with self.subTest(what=what):
                s = self.session()
                frame = pages.page("frame", FRAME_COLOR, script=(
                    "addEventListener('load',()=>setTimeout(()=>{" + js + ";fetch('/tried')},1000))"))
                s.server.page("/frame", frame, host=REFUSED)
                s.server.page("/case", framed_page(f"https://{REFUSED}/frame"), host=host)
                proc, win = self.launch(s, f"{self.brand.scheme}://case")
                s.server.wait_for_path("/frame", host=REFUSED)
                never = holds_for(lambda: not self.others(proc, win), 4.0)
                self.display.screenshot(self.artifact(f"{what}.png"))
                self.assertTrue(never, [w.title for w in self.others(proc, win)])
                # The program's navigation still goes through.
                second = s.client(f"{self.brand.scheme}://next/page")
                self.assertEqual(second.wait(20), 0, second.stderr)
                self.wait_showing(win, pages.color_for(host, "/next/page?desktop=1"))
                s.stop(proc)

    def test_the_third_brand_dialog_within_ten_seconds_offers_to_stop_them(self):
        host = self.brand.app_host
        s = self.session()
        page = pages.page("nags", BRAND_COLOR, script=(
            "let n=0;addEventListener('load',()=>setInterval(()=>{n++;alert('nag '+n);"
            "fetch('/shown?'+n)},400))"))
        s.server.page("/case", page, host=host)
        proc, win = self.launch(s, f"{self.brand.scheme}://case")
        for n in (1, 2):
            dialog = wait_until(lambda: self.others(proc, win), 10, f"dialog {n}")[0]
            dialog.key("Return")
            wait_until(lambda: not dialog.exists(), 5, "the dialog to close")
        third = wait_until(lambda: self.others(proc, win), 10, "dialog 3")[0]
        third.wait_settled()
        third.screenshot(self.artifact("third.png"))
        third.key("alt+d", "Return")  # "Don't let this page show more _dialogs", then OK
        wait_until(lambda: not third.exists(), 5, "the third dialog to close")
        # The page goes on calling alert; nothing more is shown, and each call returns at once.
        asked = len(s.server.requests(host))
        self.assertTrue(holds_for(lambda: not self.others(proc, win), 3.0))
        self.assertGreater(len(s.server.requests(host)), asked + 3,
                           [(round(r.time, 2), r.path) for r in s.server.requests(host)])
        s.stop(proc)

    def test_a_brand_page_prints_only_on_the_users_action_and_never_blocks(self):
        host = self.brand.app_host
        s = self.session()
        page = pages.page("prints", BRAND_COLOR, script=(
            "addEventListener('load',()=>setTimeout(()=>print(),500));"
            "addEventListener('click',()=>print())"))
        s.server.page("/case", page, host=host)
        proc, win = self.launch(s, f"{self.brand.scheme}://case")
        self.wait_showing(win, BRAND_COLOR)
        # print() from the page's own script, with no input: nothing.
        self.assertTrue(holds_for(lambda: not self.others(proc, win), 2.5))
        win.click_center()
        dialog = wait_until(lambda: self.others(proc, win), 10, "the print dialog")[0]
        dialog.wait_settled()
        dialog.screenshot(self.artifact("print.png"))
        # While it is open the window's loop runs: a deep link is taken and shown.
        second = s.client(f"{self.brand.scheme}://next/page")
        self.assertEqual(second.wait(20), 0, second.stderr)
        self.wait_showing(win, pages.color_for(host, "/next/page?desktop=1"))
        dialog.key("Escape")
        wait_until(lambda: not dialog.exists(), 5, "the print dialog to close")
        s.stop(proc)


class ClosingWhileADialogIsUp(HarnessTestCase):
    def others(self, proc, win):
        return [w for w in self.display.find_windows(pid=proc.pid) if w != win]

    def test_a_termination_signal_or_the_close_button_ends_the_client_with_its_state(self):
        host = self.brand.app_host
        pages_by_case = {
            "alert": pages.page("alerts", BRAND_COLOR, script=LATER % "alert('stay')"),
            "leave this page?": pages.page("asks", BRAND_COLOR, script=(
                "addEventListener('beforeunload',e=>{e.preventDefault();e.returnValue=''});"
                "addEventListener('click',()=>{})")),
            "print dialog": pages.page("prints", BRAND_COLOR,
                                       script="addEventListener('click',()=>print())"),
        }
        for how in ("SIGTERM", "close button"):
            for case, html in pages_by_case.items():
                if how == "close button" and case == "leave this page?":
                    continue  # the user's own close asks the page, and the user answers
                with self.subTest(how=how, case=case):
                    s = self.session()
                    s.server.page("/case", html, host=host)
                    proc, win = self.launch(s, f"{self.brand.scheme}://case")
                    self.wait_showing(win, BRAND_COLOR)
                    if case == "print dialog":
                        win.click_center()
                    elif case == "leave this page?":
                        win.click_center()  # a user gesture, so the page may ask
                        win.close()  # the user closes: the page asks
                    wait_until(lambda: self.others(proc, win), 10, f"the {case}")
                    started = time.monotonic()
                    if how == "SIGTERM":
                        os.kill(proc.pid, signal.SIGTERM)
                    else:
                        win.close()
                    rc = proc.wait(5)
                    self.assertEqual(rc, 0, proc.stderr)
                    self.assertLess(time.monotonic() - started, 2.5)
                    self.assertTrue(os.path.exists(s.window_state_file))


PANEL_COLOR = "#0b1b33"  # the stopped-page panel, in the start page's colours


class PagesThatNeverSettle(HarnessTestCase):
    def test_a_page_leaving_for_about_blank_on_every_load_gets_the_stopped_panel(self):
        host = self.brand.app_host
        s = self.session()
        s.server.page("/case", pages.page("leaves", BRAND_COLOR,
                                          script=LATER % "location.href='about:blank#again'"),
                      host=host)
        proc, win = self.launch(s, f"{self.brand.scheme}://case")
        self.wait_showing(win, BRAND_COLOR)
        # A few restores, then the panel instead of restoring for ever.
        self.wait_showing(win, PANEL_COLOR, timeout=30)
        self.assertTrue(holds_for(lambda: self.showing(win, PANEL_COLOR), 3.0))
        win.screenshot(self.artifact("panel.png"))
        asked = len(s.server.requests(host))
        self.assertTrue(s.server.no_new_requests(2.0, host))
        self.assertLessEqual(asked, 8, s.server.paths(host))
        # A deep link still loads.
        second = s.client(f"{self.brand.scheme}://next/page")
        self.assertEqual(second.wait(20), 0, second.stderr)
        self.wait_showing(win, pages.color_for(host, "/next/page?desktop=1"))
        s.stop(proc)

    def test_a_brand_host_that_never_answers_gets_the_offline_notice_for_that_page(self):
        host = self.brand.app_host
        s = self.session()
        s.server.route("/hangs", Hang(), host=host)
        s.server.page("/case", pages.link_page(f"https://{host}/hangs?x=1", BRAND_COLOR,
                                               target=None), host=host)
        proc, win = self.launch(s, f"{self.brand.scheme}://case")
        self.wait_showing(win, BRAND_COLOR)
        win.click_center()
        asked = s.server.wait_for_path("/hangs?x=1", host=host)
        button = wait_until(lambda: (i := win.capture_or_none()) and startpage.retry_button(i),
                            40, "the offline notice", interval=0.2)
        waited = time.monotonic() - asked.time
        self.assertGreater(waited, 14)
        self.assertLess(waited, 20)
        # "Try again" checks that host and opens that page.
        s.server.page("/hangs", pages.page("answers", "#5a6b2f"), host=host)
        win.click(*startpage.center(button))
        s.server.wait_for_path("/hangs?x=1", host=host, nth=2)
        self.wait_showing(win, "#5a6b2f")
        s.stop(proc)

    @staticmethod
    def showing(win, color):
        from harness import hex_color
        image = win.capture_or_none()
        return image is not None and image.dominant_color() == hex_color(color)


class HistoryIntoARefusedEntry(HarnessTestCase):
    def test_forward_into_a_refused_entry_is_refused_and_restored_too(self):
        host = self.brand.app_host
        for target in ("about:blank#x", "data:text/html,<body style=background:red>"):
            with self.subTest(target=target):
                s = self.session()
                # The page leaves once (the first time only), is restored, then the user goes
                # forward into the refused entry.
                s.server.route("/went", lambda _r, n=[]: Response(
                    200, b"go" if not n.append(1) and len(n) == 1 else b"stay", "text/plain"),
                    host=host)
                script = LATER % ("fetch('/went',{cache:'no-store'}).then(r=>r.text()).then(t=>{"
                                  "if(t==='go')location.href=" + json.dumps(target) + "})")
                s.server.page("/case", pages.page("leaves", BRAND_COLOR, script=script), host=host)
                proc, win = self.launch(s, f"{self.brand.scheme}://case")
                self.wait_showing(win, BRAND_COLOR)
                s.server.wait_for_path("/went", host=host)
                wait_until(lambda: holds_for(lambda: self.showing(win, BRAND_COLOR), 1.5), 10,
                           "the page to be restored")
                win.key("alt+Right")
                # A refused entry shows for a moment at most, then the page is back.
                wait_until(lambda: holds_for(lambda: self.showing(win, BRAND_COLOR), 2.0), 10,
                           "the brand page to stay after going forward")
                win.screenshot(self.artifact("forward.png"))
                # The program's next navigation still works.
                second = s.client(f"{self.brand.scheme}://next/page")
                self.assertEqual(second.wait(20), 0)
                self.wait_showing(win, pages.color_for(host, "/next/page?desktop=1"))
                s.stop(proc)

    @staticmethod
    def showing(win, color):
        from harness import hex_color
        image = win.capture_or_none()
        return image is not None and image.dominant_color() == hex_color(color)



class HostileFiles(HarnessTestCase):
    """What another program can leave in the settings folder: a FIFO where the client used to
    write its temporary file, or a lock it never lets go of."""

    def folder(self, s):
        d = os.path.dirname(s.window_state_file)
        os.makedirs(d, exist_ok=True)
        return d

    def zoom_in_then_hand_over(self, s, proc, win):
        win.key("ctrl+plus")
        # The window still takes a deep link and shows it.
        second = s.client(f"{self.brand.scheme}://next/page")
        self.assertEqual(second.wait(20), 0, second.stderr)
        self.wait_showing(win, pages.color_for(self.brand.app_host, "/next/page?desktop=1"))

    def terminate(self, proc):
        os.kill(proc.pid, signal.SIGTERM)
        self.assertEqual(proc.wait(5), 0, proc.stderr)

    def test_fifos_at_the_old_temporary_names_block_nothing(self):
        s = self.session()
        folder = self.folder(s)
        for name in (".zoom.json.tmp", ".window-state.json.tmp", ".permissions.json.tmp"):
            os.mkfifo(os.path.join(folder, name))
        s.server.page("/case", pages.page("case", BRAND_COLOR), host=self.brand.app_host)
        proc, win = self.launch(s, f"{self.brand.scheme}://case")
        self.wait_showing(win, BRAND_COLOR)
        self.zoom_in_then_hand_over(s, proc, win)
        self.terminate(proc)
        # Both were saved, and nothing of ours is left beside them but the two files.
        with open(os.path.join(folder, ".zoom.json")) as f:
            self.assertEqual(json.load(f)["zoom_level"], 1.1)
        self.assertTrue(os.path.exists(s.window_state_file))
        self.assertEqual([n for n in os.listdir(folder) if n.endswith(".tmp")], [])

    def test_a_folder_locked_by_another_program_costs_the_setting_not_the_window(self):
        s = self.session()
        folder = self.folder(s)
        holder = os.open(folder, os.O_RDONLY)
        self.addCleanup(os.close, holder)
        fcntl.flock(holder, fcntl.LOCK_EX)
        s.server.page("/case", pages.page("case", BRAND_COLOR), host=self.brand.app_host)
        proc, win = self.launch(s, f"{self.brand.scheme}://case")
        self.wait_showing(win, BRAND_COLOR)
        self.zoom_in_then_hand_over(s, proc, win)
        self.terminate(proc)
        self.assertFalse(os.path.exists(os.path.join(folder, ".zoom.json")))
        self.assertFalse(os.path.exists(s.window_state_file))
        lines = [l for l in proc.stderr.splitlines() if "not saved" in l]
        self.assertEqual(len(lines), 2, proc.stderr)


if __name__ == "__main__":
    main()
