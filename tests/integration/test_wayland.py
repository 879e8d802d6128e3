"""The main window under Wayland (weston, headless): what the desktop sees of it there, read from
the client's protocol traffic. The compositor places windows itself, so no position is checked,
and the window-state file keeps the position it had."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import stable_value  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402
from harness.wayland import ProtocolLog, Weston, wait_for_log  # noqa: E402

MEMBERS = ["width", "height", "x", "y", "prev_x", "prev_y", "maximized", "visible", "decorated",
           "fullscreen"]


def entry(width, height, x, y, prev_x, prev_y, maximized):
    return dict(zip(MEMBERS, [width, height, x, y, prev_x, prev_y, maximized, True, True, False]))


class MainWindowOnWayland(HarnessTestCase):
    @classmethod
    def setUpClass(cls):
        why = Weston.available()
        if why:
            import unittest
            raise unittest.SkipTest(why)
        super().setUpClass()
        cls.weston = Weston()
        cls.weston.start()

    @classmethod
    def tearDownClass(cls):
        cls.weston.stop()
        super().tearDownClass()

    def launch_on_wayland(self, s):
        env = s.env(**self.weston.env)
        del env["DISPLAY"]  # GTK must not fall back to X11
        return s.client(env=env)

    def test_opens_maximized_titled_under_the_bundle_id(self):
        s = self.session()
        proc = self.launch_on_wayland(s)
        log = wait_for_log(proc, lambda l: any(
            a[2] == self.weston.width for a in l.requests("xdg_surface", "set_window_geometry")),
            30, "the window to fill the output's width")
        self.assertEqual(log.requests("xdg_toplevel", "set_app_id"), [(self.brand.bundle_id,)])
        self.assertEqual(log.requests("xdg_toplevel", "set_title")[-1], ("Talvern Funded",))
        self.assertTrue(log.requests("xdg_toplevel", "set_maximized"))
        # Its minimum is the inner minimum with GTK's own title bar on top (see the next test).
        min_width, min_height = log.last_request("xdg_toplevel", "set_min_size")
        self.assertEqual(min_width, 1000)
        self.assertGreaterEqual(min_height, 640)
        s.server.wait_for_path("/", host=self.brand.app_host)  # the start page runs

    def test_restored_size_and_minimum_hold_in_a_normal_window(self):
        s = self.session()
        os.makedirs(os.path.dirname(s.window_state_file))
        with open(s.window_state_file, "w") as f:
            json.dump({"main": {"width": 1200, "height": 800, "x": 100, "y": 80, "prev_x": 100,
                                "prev_y": 80, "maximized": False, "visible": True,
                                "decorated": True, "fullscreen": False}}, f)
        proc = self.launch_on_wayland(s)
        log = wait_for_log(proc, lambda l: l.requests("xdg_surface", "set_window_geometry") and
                           l.requests("xdg_toplevel", "set_min_size"), 30, "a normal window")
        self.assertFalse(log.requests("xdg_toplevel", "set_maximized"))
        # GTK draws its own title bar here: the window's geometry is the inner size plus its
        # height, and the minimum must be the inner minimum plus the same bar, not less (GTK
        # once took its shadows out of it and let the window shrink to 948 px wide).
        _, _, width, height = log.last_request("xdg_surface", "set_window_geometry")
        bar = height - 800
        self.assertEqual(width, 1200)
        self.assertGreaterEqual(bar, 0)
        self.assertEqual(log.last_request("xdg_toplevel", "set_min_size"), (1000, 640 + bar))

    def test_the_state_file_keeps_its_position_and_takes_size_and_state(self):
        # (what, the file before the run or None, what the window's geometry width settles at,
        # the entry written when the client is ended with SIGTERM)
        cases = [
            ("first run: maximized, no position", None, self.weston.width,
             entry(1440, 900, 0, 0, 0, 0, True)),
            # Saved below the minimum: opened at the minimum, and that is the size written.
            ("saved normal window", entry(900, 500, 140, 90, 140, 90, False), 1000,
             entry(1000, 640, 140, 90, 140, 90, False)),
            ("saved maximized window", entry(1200, 800, 140, 90, 0, 0, True), self.weston.width,
             entry(1200, 800, 140, 90, 0, 0, True)),
        ]
        for what, before, width, after in cases:
            with self.subTest(what):
                s = self.session()
                if before is not None:
                    os.makedirs(os.path.dirname(s.window_state_file))
                    with open(s.window_state_file, "w") as f:
                        json.dump({"main": before}, f)
                proc = self.launch_on_wayland(s)
                wait_for_log(proc, lambda l: any(
                    a[2] == width for a in l.requests("xdg_surface", "set_window_geometry")),
                    30, f"the window to be {width} wide")
                stable_value(lambda: ProtocolLog(proc.stderr).last_request(
                    "xdg_surface", "set_window_geometry"), 0.6, 15, "the window to settle")
                self.assertEqual(proc.stop(), 0, proc.stderr[-1500:])
                with open(s.window_state_file) as f:
                    doc = json.load(f, object_pairs_hook=list)
                self.assertEqual([k for k, _ in doc], ["main"])
                self.assertEqual([k for k, _ in doc[0][1]], MEMBERS)
                self.assertEqual(dict(doc[0][1]), after)


if __name__ == "__main__":
    main()
