"""Authentication challenges: one from any host but the brand page's own is refused without a
dialog; the brand's own may ask."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Response, holds_for, pages  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

BRAND_COLOR = "#2f6b4a"
BRAND_RGB = (0x2f, 0x6b, 0x4a)


def challenge(realm):
    return Response(401, b"", headers={"WWW-Authenticate": f'Basic realm="{realm}"'})


class Challenges(HarnessTestCase):
    def open_page_with_frame(self, s, frame_url):
        # The frame comes a moment after the page is shown.
        script = ("addEventListener('load',()=>setTimeout(()=>{const f=document.createElement("
                  "'iframe');f.src=" + json.dumps(frame_url) + ";document.body.append(f)},1500));")
        s.server.page("/case", pages.page("frames", BRAND_COLOR, script=script),
                      host=self.brand.app_host)
        proc, win = self.launch(s, f"{self.brand.scheme}://case")
        self.wait_showing(win, BRAND_COLOR)
        return proc, win

    def showing_page(self, win):
        image = win.capture_or_none()
        return image is not None and image.dominant_color() == BRAND_RGB

    def test_an_offbrand_iframe_gets_no_dialog_and_deep_links_still_work(self):
        s = self.session()
        s.server.route("/frame", challenge("Please re-enter your Talvern Funded password"),
                       host="offbrand.example")
        proc, win = self.open_page_with_frame(s, "https://offbrand.example/frame")
        s.server.wait_for_path("/frame", host="offbrand.example")
        self.assertTrue(holds_for(lambda: self.showing_page(win), 2.0),
                        "something was drawn over the page")
        self.assertEqual(self.display.find_windows(pid=proc.pid), [win])
        second = s.client(f"{self.brand.scheme}://after/auth")
        self.assertEqual(second.wait(20), 0)
        s.server.wait_for_path("/after/auth?desktop=1", host=self.brand.app_host)
        self.wait_showing(win, pages.color_for(self.brand.app_host, "/after/auth?desktop=1"))

    def test_the_brand_may_ask(self):
        s = self.session()
        s.server.route("/secret", challenge("Talvern Funded"), host=self.brand.app_host)
        proc, win = self.open_page_with_frame(s, f"https://{self.brand.app_host}/secret")
        s.server.wait_for_path("/secret", host=self.brand.app_host)
        # The engine's sign-in dialog comes up over the page.
        self.assertFalse(holds_for(lambda: self.showing_page(win), 5.0), "no dialog came up")
        win.screenshot(self.artifact("dialog.png"))


if __name__ == "__main__":
    main()
