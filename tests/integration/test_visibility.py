"""What the page is told while no one sees its window: covered, minimized, on another workspace,
and that the pointer left when the window went from under it; and that it draws again when seen."""

import itertools
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import holds_for, pages, reports, wait_until  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

COLOR = "#2f6f8f"
_covers = itertools.count()
# Reports every visibility change, and the pointer coming over the page and leaving it (a
# mouseout to nowhere), to the server as name=sight requests.
SCRIPT = (
    "function rep(o,d){fetch('" + pages.REPORT_PATH + "?name=sight&outcome='+o+'&detail='"
    "+encodeURIComponent(d),{cache:'no-store'})}"
    "rep(document.visibilityState,'load');"
    "document.addEventListener('visibilitychange',()=>rep(document.visibilityState,'change'));"
    "let over=false;"
    "document.addEventListener('mousemove',e=>{if(!over){over=true;rep('pointer-over',e.clientX+','+e.clientY)}});"
    "document.addEventListener('mouseout',e=>{if(!e.relatedTarget){over=false;rep('pointer-left','')}});"
)


class Visibility(HarnessTestCase):
    def start(self):
        s = self.session()
        # The start page's check and the app page get the same document; the check runs nothing.
        s.server.page("/", pages.page("sight", COLOR, script=SCRIPT), host=self.brand.app_host)
        proc, win = self.launch(s)
        wait_until(lambda: win.maximized, 10, "the window to open maximized")
        self.wait_showing(win, COLOR)
        wait_until(lambda: self.told(s)[-1:] == ["visible"], 10, "the page to say it is visible")
        return s, proc, win

    def told(self, s, kinds=("visible", "hidden")):
        return [r["outcome"] for r in reports(s.server, "sight") if r["outcome"] in kinds]

    def pointer(self, s):
        return [(r["outcome"], r["detail"]) for r in reports(s.server, "sight")
                if r["outcome"] in ("pointer-over", "pointer-left")]

    def expect(self, s, state, what):
        wait_until(lambda: self.told(s)[-1:] == [state], 10, f"the page to say {state} {what}")

    def cover(self, geometry):
        """A window of another program at `geometry` (WxH+X+Y), above the client."""
        title = f"covering-{next(_covers)}"
        proc = subprocess.Popen(["xmessage", "-title", title, "-geometry", geometry, title],
                                env=dict(os.environ, **self.display.env), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (proc.kill(), proc.wait()))
        cover = wait_until(lambda: (w := self.display.find_windows(title=title)) and w[0], 10,
                           "the covering window")
        return proc, cover

    def test_hidden_while_covered_minimized_or_elsewhere_and_drawn_again_when_seen(self):
        s, _, win = self.start()
        g = win.geometry()

        # A window over part of it leaves it visible.
        small, small_win = self.cover(f"300x200+{g.x + 100}+{g.y + 100}")
        small_win.activate()
        self.assertTrue(holds_for(lambda: self.told(s)[-1:] == ["visible"], 2),
                        "a partly covered window stayed visible")
        small.kill()

        # A window over all of it, and that window closed again.
        big, big_win = self.cover(f"{self.display.width}x{self.display.height}+0+0")
        big_win.wmctrl("-b", "add,fullscreen")
        big_win.activate()
        self.expect(s, "hidden", "when covered")
        big.kill()
        self.expect(s, "visible", "when uncovered")
        self.wait_showing(win, COLOR)

        win.minimize()
        self.expect(s, "hidden", "when minimized")
        win.activate()
        self.expect(s, "visible", "when restored")
        self.wait_showing(win, COLOR)

        win.wmctrl("-t", "1")  # to the second workspace, the first still shown
        self.expect(s, "hidden", "on another workspace")
        self.display.tool("wmctrl", "-s", "1")
        self.expect(s, "visible", "when its workspace is shown")
        self.wait_showing(win, COLOR)
        self.display.tool("wmctrl", "-s", "0")
        self.expect(s, "hidden", "when another workspace is shown")

    def test_the_page_is_told_the_pointer_left_when_the_window_goes_from_under_it(self):
        for how in ("minimized", "covered"):
            with self.subTest(how=how):
                s, _, win = self.start()
                g = win.geometry()
                # From the title bar onto the page: a real crossing, wherever the pointer was. The
                # window goes once the page has seen the pointer come to rest there.
                self.display.tool("xdotool", "mousemove", str(g.x + 40), str(max(0, g.y - 8)))
                wait_until(lambda: self.pointer(s)[-1:] in ([], [("pointer-left", "")]), 10,
                           "the page to see the pointer off it")
                x, y = g.width // 2, g.height // 2
                self.display.tool("xdotool", "mousemove", str(g.x + x), str(g.y + y))
                wait_until(lambda: self.pointer(s)[-1:] == [("pointer-over", f"{x},{y}")], 10,
                           "the page to see the pointer over it")
                if how == "minimized":
                    win.minimize()
                else:
                    _, cover = self.cover(f"{self.display.width}x{self.display.height}+0+0")
                    cover.wmctrl("-b", "add,fullscreen")
                wait_until(lambda: self.pointer(s)[-1:] == [("pointer-left", "")],
                           10, f"the page to be told the pointer left when the window was {how}")
                s.close()


if __name__ == "__main__":
    main()
