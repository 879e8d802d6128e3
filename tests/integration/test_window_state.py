"""The window-state file of the real client: written at a normal exit, applied at the next start,
left alone by everything that is not a normal exit."""

import json
import os
import re
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import stable_value, wait_until  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

FATAL = "desktop aplikacija nije mogla da se pokrene"
MEMBERS = ["width", "height", "x", "y", "prev_x", "prev_y", "maximized", "visible", "decorated",
           "fullscreen"]
SLACK = 2  # pixels: the frame's offsets as the window manager reports them


def entry(width=1100, height=700, x=200, y=150, maximized=False, **over):
    e = dict(width=width, height=height, x=x, y=y, prev_x=x, prev_y=y, maximized=maximized,
             visible=True, decorated=True, fullscreen=False)
    e.update(over)
    return e


def state_text(**entries):
    return json.dumps(entries, indent=2) + "\n"


def frame_extents(win):
    """(left, right, top, bottom) of the window manager's frame."""
    return tuple(int(n) for n in re.findall(r"\d+", win.prop("_NET_FRAME_EXTENTS").split("=", 1)[1]))


class StateTestCase(HarnessTestCase):
    def state_file(self, s):
        return os.path.join(s.home.config, self.brand.bundle_id, ".window-state.json")

    def write_state(self, s, text):
        path = self.state_file(s)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(text.encode() if isinstance(text, str) else text)
        return path

    def read_bytes(self, s):
        with open(self.state_file(s), "rb") as f:
            return f.read()

    def saved(self, s):
        """The file's "main" entry, after checking the file's shape: one object with "main" alone,
        holding the ten members in their order, written indented."""
        text = self.read_bytes(s).decode()
        doc = json.loads(text, object_pairs_hook=list)
        self.assertEqual([k for k, _ in doc], ["main"], text)
        main_entry = doc[0][1]
        self.assertEqual([k for k, _ in main_entry], MEMBERS, text)
        self.assertRegex(text, r'^\{\n( +)"main": \{\n\1 +"width": ')
        values = dict(main_entry)
        for k in MEMBERS[:6]:
            self.assertIs(type(values[k]), int, k)
        for k in MEMBERS[6:]:
            self.assertIs(type(values[k]), bool, k)
        return values

    def settled_geometry(self, win):
        return stable_value(lambda: (g := win.geometry()).viewable and g or None, 0.6, 15,
                            f"{win}'s geometry to settle")

    def opened_unmaximized(self, win):
        """The settled geometry of a window whose saved state says "not maximized". Opening
        maximized anyway is a failure of its own; the window is then un-maximized so that the
        normal bounds the state gave it are checked as well."""
        g = self.settled_geometry(win)
        with self.subTest("the saved un-maximized state is applied"):
            self.assertFalse(win.maximized, g)
        if win.maximized:
            win.unmaximize()
            wait_until(lambda: not win.maximized, 10, "the window to leave the maximized state")
            g = self.settled_geometry(win)
        return g

    def close(self, s, proc, win):
        win.close()
        self.assertEqual(proc.wait(15), 0, proc.stderr)

    def assert_near(self, got, want, what):
        self.assertLessEqual(max(abs(a - b) for a, b in zip(got, want)), SLACK,
                             f"{what}: {got} is not {want}")


class RoundTrip(StateTestCase):
    def test_saved_at_exit_and_applied_at_the_next_start(self):
        s = self.session()
        self.assertFalse(os.path.exists(self.state_file(s)))

        # First start, no file: the default maximized window. The user un-maximizes, moves and
        # resizes it, then closes it.
        proc, win = self.launch(s)
        wait_until(lambda: win.maximized, 10, "the window to open maximized")
        win.wait_settled(drawn=False)
        win.unmaximize()
        wait_until(lambda: not win.maximized, 10, "the window to leave the maximized state")
        win.resize(1100, 700)
        win.move(200, 150)
        placed = stable_value(lambda: (g := win.geometry()).size == (1100, 700) and g or None, 0.6,
                              15, "the new size and place")
        left, _, top, _ = frame_extents(win)
        self.close(s, proc, win)

        e = self.saved(s)
        self.assertEqual((e["width"], e["height"]), (1100, 700))
        # The position is the frame's: the client area lies inside it by the frame's extents.
        self.assert_near((e["x"], e["y"]), (placed.x - left, placed.y - top), "saved position")
        self.assertEqual([e[k] for k in MEMBERS[6:]], [False, True, True, False])

        # Second start: the saved place and size, not maximized. Maximized at exit, the file keeps
        # the normal bounds.
        proc, win = self.launch(s)
        again = self.opened_unmaximized(win)
        self.assertEqual(again.size, (1100, 700))
        self.assert_near((again.x, again.y), (placed.x, placed.y), "restored position")
        win.maximize()
        wait_until(lambda: win.maximized, 10, "the window to maximize")
        self.settled_geometry(win)
        self.close(s, proc, win)
        e = self.saved(s)
        self.assertTrue(e["maximized"])
        self.assertEqual((e["width"], e["height"]), (1100, 700))
        self.assert_near((e["x"], e["y"]), (placed.x - left, placed.y - top), "normal position")

        # Third start: maximized again, and leaving that state gives the user's size and place.
        proc, win = self.launch(s)
        wait_until(lambda: win.maximized, 10, "the window to open maximized")
        self.assertEqual(self.settled_geometry(win).width, self.display.width)
        win.unmaximize()
        wait_until(lambda: not win.maximized, 10, "the window to leave the maximized state")
        back = self.settled_geometry(win)
        self.assertEqual(back.size, (1100, 700))
        self.assert_near((back.x, back.y), (placed.x, placed.y), "un-maximized position")
        s.stop(proc)


# (what, the file before the start, how the window opens: "default" (no usable state: maximized)
# or the inner size it must have, not maximized, lying wholly on the screen)
VALID_BUT_ODD = [
    ("off-screen position", state_text(main=entry(x=5000, y=3000)), (1100, 700)),
    ("far above and left", state_text(main=entry(x=-4000, y=-3000)), (1100, 700)),
    ("below the minimum size", state_text(main=entry(width=400, height=300, x=100, y=100)),
     (1000, 640)),
]
# Each would un-maximize the window if any of it were taken.
MALFORMED = [
    ("not JSON", "{main: width 1100}"),
    ("cut short", state_text(main=entry())[:90]),
    ("text after the object", state_text(main=entry()) + "]"),
    ("an array", json.dumps([entry()])),
    ("a member missing", state_text(main={k: v for k, v in entry().items() if k != "fullscreen"})),
    ("a size that is not a number", state_text(main=entry(width="1100"))),
    ("a NUL byte", state_text(main=entry()).replace("\n}", "\0\n}")),
]


class SavedFiles(StateTestCase):
    def test_malformed_file_is_ignored_and_replaced(self):
        for what, text in MALFORMED:
            with self.subTest(what):
                s = self.session()
                self.write_state(s, text)
                proc, win = self.launch(s)
                wait_until(lambda: win.maximized, 10, "the window to open maximized")
                self.assertEqual(self.settled_geometry(win).width, self.display.width)
                self.close(s, proc, win)
                e = self.saved(s)
                self.assertTrue(e["maximized"])

    def test_saved_position_off_every_monitor_is_not_applied(self):
        for what, text, size in VALID_BUT_ODD:
            with self.subTest(what):
                s = self.session()
                self.write_state(s, text)
                proc, win = self.launch(s)
                g = self.opened_unmaximized(win)
                self.assertEqual(g.size, size)
                self.assertGreaterEqual(min(g.x, g.y), 0, g)
                self.assertLessEqual(g.x + g.width, self.display.width, g)
                self.assertLessEqual(g.y + g.height, self.display.height, g)
                s.stop(proc)


class Untouched(StateTestCase):
    """Only a normal exit writes the file: a kill, a fatal start and a second launch leave it."""

    def test_file_stays_byte_identical(self):
        original = state_text(main=entry(x=300, y=200))
        for what in ("killed during the run", "fatal start without a display", "second launch"):
            with self.subTest(what):
                s = self.session()
                self.write_state(s, original)
                if what == "fatal start without a display":
                    env = {k: v for k, v in s.env().items() if k != "DISPLAY"}
                    proc = s.client(env=env, namespace=False)
                    self.assertNotEqual(proc.wait(30), 0)
                    self.assertIn(FATAL, proc.stderr)
                else:
                    proc, win = self.launch(s)
                    self.settled_geometry(win)
                    # A state that differs from the file's.
                    win.unmaximize()
                    win.move(500, 400)
                    wait_until(lambda: win.geometry().x > 450, 10, "the window to move")
                    if what == "second launch":
                        second = s.client()
                        self.assertEqual(second.wait(15), 0, second.stderr)
                        self.assertTrue(proc.running())
                    else:
                        os.killpg(proc.pid, signal.SIGKILL)
                        proc.wait(10)
                self.assertEqual(self.read_bytes(s).decode(), original)


if __name__ == "__main__":
    main()
