"""What the launch gives the client beyond a deep link must not steer it: the toolkit's own
command-line options, a runtime directory that appears later, something odd at the window-state
path."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import wait_until  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

LINK = "talvernfunded://section/item?tab=2"
PAGE = "/section/item?tab=2&desktop=1"

# A module whose constructor leaves a file: proof that it was loaded.
MODULE_SOURCE = r"""
#include <stdio.h>
#include <stdlib.h>
__attribute__((constructor)) static void loaded(void) {
  FILE* f = fopen(MARKER, "w");
  if (f) fclose(f);
}
"""


class ToolkitOptions(HarnessTestCase):
    def test_toolkit_options_on_the_command_line_are_not_obeyed(self):
        for args in (["--gtk-module={module}"], ["--gtk-module", "{module}"], ["--display=:99"]):
            with self.subTest(args=args):
                s = self.session()
                marker = os.path.join(s.dir, "module-was-loaded")
                source = os.path.join(s.dir, "evil.c")
                module = os.path.join(s.dir, "evil.so")
                with open(source, "w") as f:
                    f.write(MODULE_SOURCE)
                subprocess.run(["cc", "-shared", "-fPIC", f'-DMARKER="{marker}"', "-o", module,
                                source], check=True)
                proc, win = self.launch(s, *(a.format(module=module) for a in args))
                # The start page runs on this display, whatever the arguments named.
                s.server.wait_for_path("/", host=self.brand.app_host)
                wait_until(lambda: win.maximized, 10, "the window to open maximized")
                self.assertFalse(os.path.exists(marker), "the toolkit loaded the named module")
                self.assertEqual(s.stop(proc), 0)


class RuntimeDirectory(HarnessTestCase):
    def test_a_runtime_directory_made_later_keeps_one_instance(self):
        s = self.session()
        tmp = os.path.join(s.dir, "tmp")  # the fallback's parent, private to this test
        os.makedirs(tmp)
        runtime = os.path.join(s.home.root, "run-user")
        env = s.env(XDG_RUNTIME_DIR=runtime, TMPDIR=tmp)
        first, win = self.launch(s, env=env)
        # Past the start page: a link handed over while its check hands off races that hand-off.
        s.server.wait_for_path("/?desktop=1", host=self.brand.app_host)
        # Something else (a login manager, say) makes the directory the environment named.
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        os.chmod(runtime, 0o700)
        second = s.client(LINK, env=env)
        self.assertEqual(second.wait(20), 0, second.stderr)
        s.server.wait_for_path(PAGE, host=self.brand.app_host)
        self.assertEqual(self.display.find_windows(pid=second.pid), [])
        self.assertEqual(len(self.display.find_windows(title="Talvern Funded")), 1)
        self.assertTrue(first.running())


class WindowStatePath(HarnessTestCase):
    def test_a_fifo_at_the_window_state_path_does_not_block_start_up(self):
        s = self.session()
        os.makedirs(os.path.dirname(s.window_state_file), exist_ok=True)
        os.mkfifo(s.window_state_file)
        proc, win = self.launch(s)
        wait_until(lambda: win.maximized, 10, "the window to open maximized with no saved state")
        s.server.wait_for_path("/", host=self.brand.app_host)
        self.assertEqual(s.stop(proc), 0)


if __name__ == "__main__":
    main()
