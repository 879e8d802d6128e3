"""unittest glue: a display per test class, a Session per test, and an exit status ctest reads
(77 = skipped: the client is not built, or there is no root for the hosts namespace)."""

import os
import shutil
import sys
import tempfile
import unittest

from .build import Brand, client_path
from .display import Display
from .image import hex_color
from .namespace import available as namespace_available
from .session import Session
from .tls import CertificateAuthority
from .wait import wait_until

SKIPPED = 77


class HarnessTestCase(unittest.TestCase):
    """Tests that drive programs in the brand's hosts namespace on a display of the class's own."""

    needs_client = True  # skip when build/<preset>/orvane-trader does not exist

    @classmethod
    def setUpClass(cls):
        why = namespace_available()
        if why:
            raise unittest.SkipTest(why)
        if cls.needs_client and not os.access(client_path(os.environ.get("ORVANE_BUILD_DIR")), os.X_OK):
            raise unittest.SkipTest(f"the client is not built: {client_path()}")
        cls.brand = Brand.from_build(os.environ.get("ORVANE_BUILD_DIR"))
        cls._ca_dir = tempfile.mkdtemp(prefix="orvane-ca-")
        cls.display = Display()
        try:
            cls.ca = CertificateAuthority(cls._ca_dir)
            cls.display.start()
        except BaseException:
            # No tearDownClass follows a failed setUpClass.
            cls.display.stop()
            shutil.rmtree(cls._ca_dir, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.display.stop()
        shutil.rmtree(cls._ca_dir, ignore_errors=True)

    def session(self, **kw):
        """A fresh world for this test; closed (programs stopped, files gone) after it."""
        s = Session(self.display, self.brand, ca=self.ca, **kw)
        self.addCleanup(s.close)
        self.addCleanup(self._keep_evidence, s)
        return s

    def launch(self, s, *args, **kw):
        """Starts the client with `args` in session s; returns (process, its window)."""
        proc = s.client(*args, **kw)
        return proc, s.window_of(proc)

    def wait_showing(self, win, color, timeout=15):
        """Waits until the window's picture is mostly `color` ('#rrggbb'): that page is shown."""
        want = hex_color(color)
        wait_until(lambda: (i := win.capture_or_none()) is not None and i.dominant_color() == want,
                   timeout, f"{win} to show the page coloured {color}")

    def _keep_evidence(self, s):
        """With $ORVANE_ARTIFACTS set, every test leaves a screenshot and its programs' output."""
        root = os.environ.get("ORVANE_ARTIFACTS")
        if not root:
            return
        out = self._test_dir(root)
        try:
            self.display.screenshot(os.path.join(out, "screen.png"))
        except Exception:
            pass
        for p in s.processes:
            for path in (p.stdout_path, p.stderr_path):
                shutil.copy(path, out)

    def artifact(self, name):
        """A path for a file a test wants kept (a screenshot to look at): under $ORVANE_ARTIFACTS,
        else the system's temporary directory."""
        root = os.environ.get("ORVANE_ARTIFACTS") or os.path.join(tempfile.gettempdir(),
                                                                  "orvane-integration")
        return os.path.join(self._test_dir(root), name)

    def _test_dir(self, root):
        """root/<file>.<class>.<test>, made if missing."""
        test_id = self.id()
        if test_id.startswith("__main__."):
            stem = os.path.splitext(os.path.basename(sys.modules["__main__"].__file__))[0]
            test_id = stem + test_id[len("__main__"):]
        path = os.path.join(root, test_id)
        os.makedirs(path, exist_ok=True)
        return path


def main():
    """Runs the tests of __main__ (or those named on the command line) and exits 0, 1 or 77."""
    program = unittest.main(exit=False, verbosity=2)
    result = program.result
    if not result.wasSuccessful():
        sys.exit(1)
    # A class skipped in setUpClass counts as skipped without counting as run.
    if result.skipped and result.testsRun <= len(result.skipped):
        sys.exit(SKIPPED)
    sys.exit(0)
