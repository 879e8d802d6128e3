"""The start page in the real client: the check, the hand-over, the offline panel and its retry."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Drop, Hang, Response, pages, reports, startpage, wait_until  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

APP_COLOR = "#3a7d44"


class HandOver(HarnessTestCase):
    def test_check_then_exactly_the_desktop_marker(self):
        host = self.brand.app_host
        for status in (200, 500):
            with self.subTest(status=status):
                s = self.session()
                s.server.route("/", Response(status, b"check"), host=host)
                s.server.page("/?desktop=1", pages.page("app", APP_COLOR), host=host, status=status)
                proc, win = self.launch(s)
                s.server.wait_for_path("/?desktop=1", host=host)
                self.wait_showing(win, APP_COLOR)
                self.assertTrue(s.server.no_new_requests(1.0, host))
                self.assertEqual(s.server.paths(host), ["/", "/?desktop=1"])
                s.stop(proc)

    def test_back_navigation_does_not_return_to_the_start_page(self):
        host = self.brand.app_host
        s = self.session()
        # The web application itself tries to go back too, then says it is still there.
        s.server.page("/?desktop=1", pages.reporting_page(
            "after-back", "new Promise(r=>{const n=history.length;history.back();"
                          "setTimeout(()=>r(n),1500)})", APP_COLOR), host=host)
        _, win = self.launch(s)
        s.server.wait_for_path("/?desktop=1", host=host)
        self.wait_showing(win, APP_COLOR)
        win.key("alt+Left")
        rep = wait_until(lambda: reports(s.server, "after-back"), 10, "the page's report")[0]
        self.assertEqual((rep["outcome"], rep["detail"]), ("resolved", "1"))  # one history entry
        self.assertTrue(s.server.no_new_requests(1.5, host))
        pages_asked = [p for p in s.server.paths(host) if not p.startswith(pages.REPORT_PATH)]
        self.assertEqual(pages_asked, ["/", "/?desktop=1"])
        self.wait_showing(win, APP_COLOR, timeout=1)


class Offline(HarnessTestCase):
    def offline_button(self, win, timeout):
        return wait_until(lambda: (i := win.capture_or_none()) and startpage.retry_button(i),
                          timeout, "the offline panel with its retry button", interval=0.1)

    def test_unreachable_host_shows_the_offline_panel_at_once(self):
        s = self.session(serve=False)  # every brand host refuses connections
        proc, win = self.launch(s)
        self.offline_button(win, 15)
        self.assertLess(time.monotonic() - proc.started, 7.5)  # not the time limit
        self.assertTrue(startpage.is_start_page(win.capture()))
        win.screenshot(self.artifact("offline.png"))

    def test_try_again_repeats_the_check(self):
        host = self.brand.app_host
        s = self.session()
        s.server.route("/", Drop(), host=host)
        _, win = self.launch(s)
        button = self.offline_button(win, 15)
        self.assertEqual(s.server.paths(host), ["/"])
        s.server.route("/", Response(200, b"check"), host=host)
        s.server.page("/?desktop=1", pages.page("app", APP_COLOR), host=host)
        win.click(*startpage.center(button))
        s.server.wait_for_path("/?desktop=1", host=host)
        self.assertEqual(s.server.paths(host), ["/", "/", "/?desktop=1"])
        self.wait_showing(win, APP_COLOR)

    def test_host_that_never_answers_goes_offline_after_the_limit(self):
        host = self.brand.app_host
        s = self.session()
        s.server.route("/", Hang(), host=host)
        _, win = self.launch(s)
        check = s.server.wait_for_path("/", host=host)
        self.offline_button(win, 20)
        waited = time.monotonic() - check.time
        self.assertGreater(waited, 7.5)
        self.assertLess(waited, 12)


if __name__ == "__main__":
    main()
