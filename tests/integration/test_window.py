"""The main window as the desktop sees it, the scheme registration, and a start without a display."""

import os
import shlex
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import client_path, stable_value, wait_until  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

FATAL = "desktop aplikacija nije mogla da se pokrene"


class MainWindow(HarnessTestCase):
    def test_maximized_titled_restores_to_default_and_keeps_minimum(self):
        s = self.session()
        _, win = self.launch(s)
        wait_until(lambda: win.maximized, 10, "the window to open maximized")
        self.assertEqual(win.title, "Talvern Funded")
        # Real geometry, not only the state: the window fills the screen's width.
        self.assertEqual(win.wait_settled(drawn=False).width, self.display.width)

        win.unmaximize()
        restored = stable_value(lambda: None if win.maximized else win.geometry().size, 0.5, 10,
                                "the restored size")
        self.assertEqual(restored, (1440, 900))

        win.resize(500, 300)
        wait_until(lambda: win.geometry().size != restored, 10, "the resize to take effect")
        self.assertEqual(stable_value(lambda: win.geometry().size, 0.5, 10), (1000, 640))

    def test_without_display_reports_and_fails(self):
        s = self.session()
        env = s.env()
        del env["DISPLAY"]
        proc = s.client(env=env, namespace=False)
        self.assertNotEqual(proc.wait(30), 0)
        self.assertIn(FATAL, proc.stderr)


class SchemeRegistration(HarnessTestCase):
    def desktop_entry(self, s):
        return os.path.join(s.home.applications, f"{self.brand.bundle_id}.desktop")

    def test_scheme_is_registered_in_the_temporary_home(self):
        s = self.session()
        self.launch(s)
        want = f"{self.brand.bundle_id}.desktop"
        wait_until(lambda: s.recorder.default_for(self.brand.scheme, s.env()) == want, 15,
                   f"gio to name {want} for x-scheme-handler/{self.brand.scheme}")
        with open(self.desktop_entry(s)) as f:
            fields = dict(l.split("=", 1) for l in f.read().splitlines() if "=" in l)
        self.assertIn(f"x-scheme-handler/{self.brand.scheme};", fields["MimeType"])
        # Hidden from menus (it only handles the scheme), grouped with the window, and valid.
        self.assertEqual(fields["NoDisplay"], "true")
        self.assertEqual(fields["StartupWMClass"], self.brand.bundle_id)
        if shutil.which("desktop-file-validate"):
            out = subprocess.run(["desktop-file-validate", self.desktop_entry(s)],
                                 capture_output=True, text=True)
            self.assertEqual((out.returncode, out.stdout), (0, ""))
        # The entry must start this very client with the link.
        exec_argv = shlex.split(fields["Exec"])
        self.assertTrue(os.path.samefile(exec_argv[0], client_path()), fields["Exec"])
        self.assertTrue({"%u", "%U"} & set(exec_argv), fields["Exec"])

    def test_forget_registration_removes_what_the_client_wrote(self):
        s = self.session()
        proc, _ = self.launch(s)
        want = f"{self.brand.bundle_id}.desktop"
        wait_until(lambda: s.recorder.default_for(self.brand.scheme, s.env()) == want, 15,
                   "the registration")
        self.assertEqual(s.stop(proc), 0)
        script = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "forget-registration")
        out = subprocess.run([script], env=s.env(), capture_output=True, text=True)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertFalse(os.path.exists(self.desktop_entry(s)))
        self.assertIsNone(s.recorder.default_for(self.brand.scheme, s.env()))
        with open(os.path.join(s.home.config, "mimeapps.list")) as f:
            self.assertNotIn(want, f.read())
        s.recorder.verify(s.env())  # the other handlers keep their places

    def test_unwritable_registration_still_opens_the_window(self):
        s = self.session()
        _, win = self.launch(s, read_only=[s.home.applications])
        wait_until(lambda: win.maximized, 10, "the window to open maximized")
        s.server.wait_for_path("/", host=self.brand.app_host)  # the start page runs
        self.assertFalse(os.path.exists(self.desktop_entry(s)))


if __name__ == "__main__":
    main()
