"""The engine's processes failing under the page: a content process that ends, again and again; a
network process that ends; a page stuck in a script loop. The window never freezes on a stale
frame and always takes the next navigation."""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import pages, wait_until  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

BRAND_COLOR = "#2f6b4a"
PANEL_COLOR = "#0b1b33"  # the stopped-page panel, in the start page's colours
PANEL_BUTTON = (0x1F, 0x4F, 0xD8)
PAGE = "/case?desktop=1"


def kill_web_process(proc):
    pids = wait_until(lambda: proc.helpers("WebKitWebProces"), 10, "a web process")
    for pid in pids:
        os.kill(pid, signal.SIGKILL)
    return pids


class ContentProcessEnds(HarnessTestCase):
    def open_brand_page(self, s, html=None):
        s.server.page("/case", html or pages.page("case", BRAND_COLOR), host=self.brand.app_host)
        proc, win = self.launch(s, f"{self.brand.scheme}://case")
        self.wait_showing(win, BRAND_COLOR)
        return proc, win

    def crash_twice(self, s, proc, win):
        """The first crash reloads the page; the second, within the minute, brings the panel
        (not a second automatic reload) over the last frame."""
        kill_web_process(proc)
        s.server.wait_for_path(PAGE, host=self.brand.app_host, nth=2)
        self.wait_showing(win, BRAND_COLOR)
        kill_web_process(proc)
        self.wait_showing(win, PANEL_COLOR, timeout=10)

    def test_one_crash_reloads_a_second_shows_the_panel_whose_button_reloads(self):
        s = self.session()
        proc, win = self.open_brand_page(s)
        self.crash_twice(s, proc, win)
        win.screenshot(self.artifact("panel.png"))
        self.assertEqual(len(s.server.requests(self.brand.app_host)), 2)

        def button():
            image = win.capture_or_none()
            boxes = image.regions(PANEL_BUTTON, 200) if image else []
            return boxes[0] if boxes else None
        x, y, w, h = wait_until(button, 5, "the panel's reload button")
        win.click(x + w // 2, y + h // 2)
        s.server.wait_for_path(PAGE, host=self.brand.app_host, nth=3)
        self.wait_showing(win, BRAND_COLOR)

    def test_a_deep_link_after_the_panel_loads_its_page(self):
        s = self.session()
        proc, win = self.open_brand_page(s)
        self.crash_twice(s, proc, win)
        second = s.client(f"{self.brand.scheme}://after/crash")
        self.assertEqual(second.wait(20), 0)
        s.server.wait_for_path("/after/crash?desktop=1", host=self.brand.app_host)
        self.wait_showing(win, pages.color_for(self.brand.app_host, "/after/crash?desktop=1"))

    def test_the_network_process_ending_leaves_a_live_page(self):
        s = self.session()
        # The page asks its host every 300 ms: its requests show that it still runs and loads.
        script = "setInterval(()=>fetch('/tick',{cache:'no-store'}).catch(()=>{}),300);"
        proc, win = self.open_brand_page(s, pages.page("case", BRAND_COLOR, script=script))
        s.server.wait_for_path("/tick", host=self.brand.app_host, nth=2)
        for pid in proc.helpers("WebKitNetworkPr"):
            os.kill(pid, signal.SIGKILL)
        seen = len([p for p in s.server.paths(self.brand.app_host) if p == "/tick"])
        s.server.wait_for_path("/tick", host=self.brand.app_host, nth=seen + 3)
        self.wait_showing(win, BRAND_COLOR, timeout=2)


class StuckPage(HarnessTestCase):
    def test_a_deep_link_leaves_a_page_stuck_in_a_loop(self):
        s = self.session()
        loop = "addEventListener('load',()=>setTimeout(()=>{for(;;){}},200));"
        s.server.page("/case", pages.page("loops", BRAND_COLOR, script=loop), host=self.brand.app_host)
        proc, win = self.launch(s, f"{self.brand.scheme}://case")
        self.wait_showing(win, BRAND_COLOR)
        second = s.client(f"{self.brand.scheme}://after/loop")
        self.assertEqual(second.wait(20), 0)
        s.server.wait_for_path("/after/loop?desktop=1", host=self.brand.app_host, timeout=15)
        self.wait_showing(win, pages.color_for(self.brand.app_host, "/after/loop?desktop=1"))
        # Only the stuck process was replaced; the window is the same one.
        self.assertEqual(self.display.find_windows(pid=proc.pid), [win])


if __name__ == "__main__":
    main()
