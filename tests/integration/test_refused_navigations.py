"""Navigations of the brand page's top frame to what is not a web page (about:, data:, file:,
ftp:, the built-in asset scheme), by script, by a link in a cross-origin iframe or by a brand
redirect, are refused like any other: the window stays on its page and takes the next one."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Response, pages, wait_until  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

BRAND_COLOR = "#2f6b4a"
FRAME_COLOR = "#6b2f5a"

# (how the top frame is sent away, where to)
CASES = [
    ("script", "about:blank"),
    ("script", "about:srcdoc"),
    ("script", "about:blank#x"),
    ("script", "data:text/html,<body style=background:red>"),
    ("iframe link", "about:blank"),
    ("redirect", "file:///etc/passwd"),
    ("redirect", "data:text/html,<body style=background:red>"),
    ("redirect", "about:blank"),
    ("redirect", "ftp://files.example/pub/x"),
    ("redirect", "app-asset://localhost/index.html"),
]


def once_then(first, later):
    """A response whose body is `first` the first time it is asked for, `later` afterwards."""
    asked = []

    def respond(_req):
        asked.append(1)
        return Response(200, (first if len(asked) == 1 else later).encode(), "text/plain")
    return respond


class RefusedNavigation(HarnessTestCase):
    def test_the_window_stays_on_its_page_and_takes_the_next(self):
        for how, target in CASES:
            with self.subTest(how=how, target=target):
                s = self.session()
                host = self.brand.app_host
                s.server.route("/away", Response(302, b"", headers={"Location": target}), host=host)
                if how in ("script", "redirect"):
                    # Once the window shows it, the page says so and then sends its top frame.
                    to = target if how == "script" else "/away"
                    # Only the first time: a page loaded again (after a crash, say) stays.
                    script = ("addEventListener('load',()=>setTimeout(()=>fetch('/went',"
                              "{cache:'no-store'}).then(r=>r.text()).then(t=>{if(t==='go')"
                              "location.href=" + json.dumps(to) + "}),1500));")
                    s.server.route("/went", once_then("go", "stay"), host=host)
                    html = pages.page("leaves", BRAND_COLOR, script=script)
                else:
                    s.server.page("/frame", pages.link_page(target, FRAME_COLOR, target="_top"),
                                  host="offbrand.example")
                    html = pages.page("framed", BRAND_COLOR, body=(
                        '<iframe src="https://offbrand.example/frame" style="position:fixed;'
                        'left:0;top:0;width:400px;height:300px;border:0"></iframe>'))
                s.server.page("/case", html, host=host)
                proc, win = self.launch(s, f"{self.brand.scheme}://case")
                self.wait_showing(win, BRAND_COLOR)
                if how == "redirect":
                    s.server.wait_for_path("/away", host=host)
                elif how == "script":
                    s.server.wait_for_path("/went", host=host)
                elif how == "iframe link":
                    s.server.wait_for_path("/frame", host="offbrand.example")
                    wait_until(lambda: (i := win.capture_or_none()) is not None and
                               i.regions(tuple(int(FRAME_COLOR[k:k + 2], 16) for k in (1, 3, 5)),
                                         10000), 10, "the iframe")
                    win.click(200, 150)
                # The page stays (a loaded machine may take a moment to paint it again).
                s.server.no_new_requests(1.0, host=host)
                self.wait_showing(win, BRAND_COLOR, timeout=5)
                # The next navigation from the program still works.
                second = s.client(f"{self.brand.scheme}://next/page")
                self.assertEqual(second.wait(20), 0)
                s.server.wait_for_path("/next/page?desktop=1", host=host)
                self.wait_showing(win, pages.color_for(host, "/next/page?desktop=1"))
                self.assertEqual(s.recorder.entries(), [])
                s.stop(proc)


if __name__ == "__main__":
    main()
