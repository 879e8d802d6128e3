"""The harness proves itself on the start-up floor (a bare WebKitGTK window), so a failing client
test points at the client, not at the harness."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Drop, Response, pages, startpage, wait_until  # noqa: E402
from harness.build import DEFAULT_BUILD_DIR  # noqa: E402
from harness.server import BrandServer  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402
from harness.tls import CertificateAuthority  # noqa: E402


def floor_path():
    return os.path.abspath(os.environ.get("ORVANE_FLOOR") or os.path.join(
        os.environ.get("ORVANE_BUILD_DIR") or DEFAULT_BUILD_DIR, "bench", "startup",
        "orvane-startup-floor"))


class HarnessOnFloor(HarnessTestCase):
    needs_client = False

    @classmethod
    def setUpClass(cls):
        if not os.access(floor_path(), os.X_OK):
            raise unittest.SkipTest(f"the floor is not built: {floor_path()}")
        super().setUpClass()

    def floor(self, s, target):
        proc = s.spawn([floor_path(), target], name="floor")
        return proc, s.window_of(proc)

    def test_fake_host_over_verified_tls_and_window_manager(self):
        s = self.session()
        url = f"https://{self.brand.app_host}/hello?x=1"
        s.server.page("/hello", pages.page("hello", "#804020"), host=self.brand.app_host)
        proc, win = self.floor(s, url)
        req = s.server.wait_for_path("/hello?x=1")
        self.assertEqual((req.method, req.host), ("GET", self.brand.app_host))
        wait_until(lambda: f"floor: loaded {url}" in proc.stdout, 10, "the page to load")
        wait_until(lambda: win.maximized, 10, "openbox to maximize the window")
        geom = win.wait_settled()
        self.assertEqual(geom.width, self.display.width)
        self.assertEqual(win.capture().dominant_color(), (0x80, 0x40, 0x20))
        self.assertTrue(win.active)
        win.minimize()
        wait_until(lambda: win.hidden, 5, "the window to be minimized")
        win.activate()
        wait_until(lambda: not win.hidden and win.active, 5, "the window to come back")
        self.assertEqual(s.stop(proc), 0)
        self.assertEqual(proc.tree(), [])

    def test_untrusted_certificate_is_refused(self):
        s = self.session()
        os.makedirs(os.path.join(s.dir, "stranger"))
        stranger = CertificateAuthority(os.path.join(s.dir, "stranger"), name="Stranger CA")
        with BrandServer(*stranger.issue(s.hosts, name="stranger")) as other:
            ns = s.namespace_for(other.address, "ns-stranger")
            proc = s.spawn([floor_path(), f"https://{self.brand.app_host}/"], namespace=ns)
            wait_until(lambda: "floor: tls-error" in proc.stdout, 15, "a TLS error")
            wait_until(lambda: other.handshake_failures >= 1, 5, "the refused handshake")
            self.assertEqual(other.requests(), [])

    def test_recorder_is_the_default_handler(self):
        s = self.session()
        env = s.env()
        s.recorder.verify(env)
        for url in ("https://offbrand.example/a?b=1#c", "mailto:someone@example.com"):
            subprocess.run(["gio", "open", url], env=env, check=True, timeout=20)
        self.assertEqual(s.recorder.wait_for(2),
                         ["https://offbrand.example/a?b=1#c", "mailto:someone@example.com"])

    def test_start_page_hands_over_and_retries(self):
        s = self.session()
        host = self.brand.app_host
        s.server.route("/", Drop(), host=host)
        proc, win = self.floor(s, startpage.page_file(os.path.join(s.dir, "index.html")))
        s.server.wait_for_path("/", host=host)
        button = wait_until(lambda: startpage.retry_button(win.capture()), 15, "the offline panel")
        s.server.route("/", Response(200, b""), host=host)
        win.click(*startpage.center(button))
        s.server.wait_for_path("/?desktop=1", host=host)
        self.assertEqual(s.server.paths(host), ["/", "/", "/?desktop=1"])

    def test_unreachable_host_and_read_only_directory(self):
        s = self.session(serve=False)
        proc, win = self.floor(s, startpage.page_file(os.path.join(s.dir, "index.html")))
        wait_until(lambda: startpage.retry_button(win.capture()), 15, "the offline panel")
        self.assertEqual(s.server.requests(), [])
        probe = s.spawn(["touch", os.path.join(s.home.applications, "x")], name="touch",
                        read_only=[s.home.applications])
        self.assertNotEqual(probe.wait(10), 0)
        self.assertFalse(os.path.exists(os.path.join(s.home.applications, "x")))


if __name__ == "__main__":
    main()
