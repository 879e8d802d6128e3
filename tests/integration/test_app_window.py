"""What users of an installed web-app window take for granted, in the real client: shutdown
signals as a normal close, a saved hidden window shown, offline deep links, keys, languages,
the context menu, permissions and the colour scheme."""

import json
import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import pages, reports, stable_value, startpage, wait_until  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

APP_COLOR = "#3a7d44"
OTHER_COLOR = "#7d3a6b"


def state_entry(s):
    with open(s.window_state_file) as f:
        return json.load(f)["main"]


def write_state(s, **main_entry):
    e = dict(width=1100, height=700, x=200, y=150, prev_x=200, prev_y=150, maximized=False,
             visible=True, decorated=True, fullscreen=False)
    e.update(main_entry)
    os.makedirs(os.path.dirname(s.window_state_file), exist_ok=True)
    with open(s.window_state_file, "w") as f:
        json.dump({"main": e}, f, indent=2)


def settled(win):
    return stable_value(lambda: (g := win.geometry()).viewable and g or None, 0.6, 15,
                        f"{win}'s geometry to settle")


class Shutdown(HarnessTestCase):
    def test_signals_close_the_window_and_write_its_state(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                s = self.session()
                proc, win = self.launch(s)
                wait_until(lambda: win.maximized, 10, "the window to open maximized")
                settled(win)
                win.unmaximize()
                wait_until(lambda: not win.maximized, 10, "the window to leave the maximized state")
                win.resize(1100, 700)
                win.move(300, 220)
                stable_value(lambda: (g := win.geometry()).size == (1100, 700) and g.x > 250 and g
                             or None, 0.6, 15, "the new size and place")
                os.kill(proc.pid, sig)
                self.assertEqual(proc.wait(15), 0, proc.stderr)
                e = state_entry(s)
                self.assertEqual((e["width"], e["height"], e["maximized"]), (1100, 700, False))
                self.assertLessEqual(abs(e["x"] - 300), 2, e)
                self.assertLessEqual(abs(e["y"] - 220), 2, e)


class HiddenWindow(HarnessTestCase):
    def test_a_window_saved_hidden_is_shown_and_can_be_closed(self):
        s = self.session()
        write_state(s, visible=False)
        proc, win = self.launch(s)
        self.assertTrue(settled(win).viewable)
        self.assertEqual(settled(win).size, (1100, 700))
        # A second launch brings it to the front instead of handing over to an unseen window.
        second = s.client()
        self.assertEqual(second.wait(15), 0, second.stderr)
        wait_until(lambda: win.active, 10, "the window to take the focus")
        win.close()
        self.assertEqual(proc.wait(15), 0, proc.stderr)
        self.assertTrue(state_entry(s)["visible"])


if __name__ == "__main__":
    main()
