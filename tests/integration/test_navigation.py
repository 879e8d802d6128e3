"""What stays in the window and what goes to the default handler: top-frame navigations, iframes,
new-window requests."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import pages, reports, wait_until  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

BRAND_COLOR = "#7d3a6a"

# (where a brand page sends its top frame, what the default handler is then asked to open)
TOP_FRAME = [
    ("https://offbrand.example/landing?x=1#top", ["https://offbrand.example/landing?x=1#top"]),
    ("mailto:someone@example.com", ["mailto:someone@example.com"]),
    ("tel:+15550100", ["tel:+15550100"]),
    ("file:///etc/hostname", []),
    ("otherapp://open/thing", []),
]

# (what the page offers, modifier keys held for the click)
NEW_WINDOW = [
    ("target=_blank link", lambda url: pages.link_page(url, BRAND_COLOR, target="_blank"), ()),
    ("window.open on a click", lambda url: pages.window_open_page(url, BRAND_COLOR), ()),
    ("ctrl-click on a plain link", lambda url: pages.link_page(url, BRAND_COLOR, target=None),
     ("ctrl",)),
]


class Navigation(HarnessTestCase):
    def open_brand_page(self, s, html):
        """Launches the client straight onto a brand page (through a deep link)."""
        s.server.page("/case", html, host=self.brand.app_host)
        proc, win = self.launch(s, f"{self.brand.scheme}://case")
        self.wait_showing(win, BRAND_COLOR)
        return proc, win

    def test_top_frame_leaving_the_brand(self):
        for target, opened in TOP_FRAME:
            with self.subTest(target=target):
                s = self.session()
                # The page moves its top frame, then reports 1.5 s later if it is still there.
                script = ("new Promise(r=>setTimeout(()=>{top.location.href=" + json.dumps(target) +
                          ";setTimeout(()=>r('still here'),1500)},300))")
                proc, win = self.open_brand_page(s, pages.reporting_page("stayed", script, BRAND_COLOR))
                wait_until(lambda: reports(s.server, "stayed"), 15, "the brand page's report")
                if opened:
                    self.assertEqual(s.recorder.wait_for(len(opened)), opened)
                self.assertTrue(s.recorder.stays_at(len(opened), 1.0), s.recorder.entries())
                self.wait_showing(win, BRAND_COLOR, timeout=1)
                s.stop(proc)

    def test_offbrand_iframe_loads_inside_and_opens_nothing(self):
        s = self.session()
        _, win = self.open_brand_page(s, pages.iframe_page("https://offbrand.example/frame",
                                                           BRAND_COLOR))
        s.server.wait_for_path("/frame", host="offbrand.example")
        self.assertTrue(s.recorder.stays_at(0, 1.5), s.recorder.entries())
        self.wait_showing(win, BRAND_COLOR, timeout=1)

    def test_new_window_requests_go_to_the_default_handler(self):
        url = "https://offbrand.example/new?w=1"
        for what, make_page, modifiers in NEW_WINDOW:
            with self.subTest(what):
                s = self.session()
                proc, win = self.open_brand_page(s, make_page(url))
                win.click_center(modifiers=modifiers)
                self.assertEqual(s.recorder.wait_for(1), [url])
                self.assertTrue(s.recorder.stays_at(1, 1.0), s.recorder.entries())
                self.assertEqual(self.display.find_windows(pid=proc.pid), [win])
                self.wait_showing(win, BRAND_COLOR, timeout=1)
                s.stop(proc)


if __name__ == "__main__":
    main()
