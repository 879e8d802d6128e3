"""A page cannot flood the desktop with browser windows: one launch per user action, a few
without one, the rest dropped without a message."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import pages  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

BRAND_COLOR = "#2f6b4a"
UNPROMPTED_BUDGET = 3  # launches without a user action in a few seconds


class LaunchFlood(HarnessTestCase):
    def open_brand_page(self, s, html):
        s.server.page("/case", html, host=self.brand.app_host)
        proc, win = self.launch(s, f"{self.brand.scheme}://case")
        self.wait_showing(win, BRAND_COLOR)
        return proc, win

    def test_location_changes_without_a_user_action_get_a_small_budget(self):
        s = self.session()
        script = ("addEventListener('load',()=>{let i=0;const t=setInterval(()=>{"
                  "location.href='https://offbrand.example/n'+i;if(++i==20){clearInterval(t);"
                  "fetch('/done')}},100)});")
        self.open_brand_page(s, pages.page("floods", BRAND_COLOR, script=script))
        s.recorder.wait_for(1)
        s.server.wait_for_path("/done", host=self.brand.app_host, timeout=15)
        self.assertTrue(s.recorder.stays_at(len(s.recorder.entries()), 1.5))
        opened = s.recorder.entries()
        self.assertLessEqual(len(opened), UNPROMPTED_BUDGET, opened)
        self.assertEqual(opened[0], "https://offbrand.example/n0")

    def test_one_click_opens_one_window_however_many_it_asks_for(self):
        s = self.session()
        script = ("addEventListener('click',()=>{for(let i=0;i<20;i++)window.open("
                  "'https://offbrand.example/w'+i)});")
        proc, win = self.open_brand_page(s, pages.page("opens", BRAND_COLOR, script=script))
        win.click_center()
        self.assertEqual(s.recorder.wait_for(1), ["https://offbrand.example/w0"])
        self.assertTrue(s.recorder.stays_at(1, 1.5), s.recorder.entries())
        # A later click is a new user action: one more.
        win.click_center()
        self.assertEqual(s.recorder.wait_for(2)[1], "https://offbrand.example/w0")
        self.assertTrue(s.recorder.stays_at(2, 1.5), s.recorder.entries())
        self.wait_showing(win, BRAND_COLOR, timeout=1)


if __name__ == "__main__":
    main()
