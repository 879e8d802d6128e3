"""The main window under Wayland (weston, headless): what the desktop sees of it there, read from
the client's protocol traffic. The compositor places windows itself, so no position is checked."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.testing import HarnessTestCase, main  # noqa: E402
from harness.wayland import Weston, wait_for_log  # noqa: E402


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


if __name__ == "__main__":
    main()
