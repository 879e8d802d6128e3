"""scripts/headless-run as scripts/run uses it on a machine without a display: the real client on
a display of its own, a screenshot once the window has settled, and nothing written into the
caller's home. Needs no hosts namespace (the client shows its offline page), so it runs in a
chroot too."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.build import client_path  # noqa: E402
from harness.image import Image  # noqa: E402
from harness.testing import main  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def files_under(path):
    return sorted(os.path.relpath(os.path.join(d, n), path)
                  for d, dirs, names in os.walk(path) for n in names + dirs)


class HeadlessRun(unittest.TestCase):
    def setUp(self):
        self.client = client_path(os.environ.get("ORVANE_BUILD_DIR"))
        if not os.access(self.client, os.X_OK):
            self.skipTest(f"the client is not built: {self.client}")
        self.work = tempfile.mkdtemp(prefix="orvane-headless-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def test_screenshot_of_the_settled_window_and_the_callers_home_untouched(self):
        home = os.path.join(self.work, "home")
        os.makedirs(home)
        shot = os.path.join(self.work, "shot.png")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LANG": "C.UTF-8",
               "XDG_CONFIG_HOME": os.path.join(home, ".config"),
               "XDG_DATA_HOME": os.path.join(home, ".local", "share")}
        out = subprocess.run([os.path.join(ROOT, "scripts", "headless-run"), "--temp-home",
                              "--screenshot", shot, self.client], env=env, capture_output=True,
                             text=True, timeout=240, stdin=subprocess.DEVNULL)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        self.assertIn(f"headless-run: screenshot saved to {shot}\n", out.stdout)
        self.assertRegex(out.stdout, r'window "Talvern Funded" \d+x\d+\+\d+\+\d+ maximized')
        self.assertRegex(out.stdout, r"closed; orvane-trader exited with status 0")
        # A real picture of the window, not a blank screen.
        png = subprocess.run(["convert", shot, "ppm:-"], capture_output=True, check=True).stdout
        self.assertFalse(Image.from_ppm(png).is_blank(), "the screenshot is blank")
        # No desktop entry, no default handler, no state: the run had a home of its own.
        self.assertEqual(files_under(home), [])


if __name__ == "__main__":
    main()
