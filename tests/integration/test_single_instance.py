"""One client per user: a later launch hands its arguments to the running window and ends; the
hand-over socket serves only well-formed messages of its own user."""

import collections
import json
import os
import random
import socket
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import holds_for, pages, wait_until  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

LINK = "talvernfunded://section/item?tab=2"
PAGE = "/section/item?tab=2&desktop=1"
APP_PAGE = "/?desktop=1"  # where the start page hands the user over
ACK = b"\x06"

# (what, launch arguments, how the second process starts, the page it sends the window to)
HAND_OVERS = [
    ("no arguments", [], {}, None),
    ("an accepted link", [LINK], {}, PAGE),
    ("the link and one more argument", [LINK, "talvernfunded://second/arg"], {}, None),
    ("another brand's scheme", ["norvue://x"], {}, None),
    ("a link the translation refuses", ["talvernfunded://section/item%201"], {}, None),
    # --help and --version are answered only alone; beside anything else they are a launch.
    ("--help beside a link", ["--help", LINK], {}, None),
    ("a link beside --version", [LINK, "--version"], {}, None),
    ('"|" in the link', ["talvernfunded://a/b?x=1|2"], {}, "/a/b?x=1|2&desktop=1"),
    ('"|" in the working directory', ["talvernfunded://from/pipe-dir"], {"cwd": "a|b"},
     "/from/pipe-dir?desktop=1"),
    # Handing over needs no display: the second process must end before it would open one.
    ("no display", ["talvernfunded://from/no-display"], {"display": False},
     "/from/no-display?desktop=1"),
]


def socket_path(s):
    return os.path.join(s.home.runtime, f"{s.brand.bundle_id}.sock")


def handover_message(cwd, args):
    """The Unix-socket hand-over: "OVH1", a u32 field count, then each field (the working
    directory, then the arguments) as a u32 length and its bytes; little-endian. (A launch with
    an activation token uses "OVH2", with the token after the working directory.)"""
    fields = [f if isinstance(f, bytes) else f.encode() for f in [cwd, *args]]
    return b"OVH1" + struct.pack("<I", len(fields)) + b"".join(
        struct.pack("<I", len(f)) + f for f in fields)


def send_raw(path, data, timeout=10):
    """Sends data on a fresh connection as this process's user, ends its side, and returns what
    came back before the instance closed the connection (b"" for nothing)."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as c:
        c.settimeout(timeout)
        c.connect(path)
        try:
            c.sendall(data)
            c.shutdown(socket.SHUT_WR)
            return c.recv(16)
        except (BrokenPipeError, ConnectionResetError):
            return b""


# Run by a root python as another user: "all" drops every id to 65534 (nobody); "effective" keeps
# the real and saved ids (and file access) as root but connects with effective uid 65534, so
# the connection reaches the instance and only the peer check stands in the way.
PEER = r"""
import ctypes, json, os, socket, sys
mode, path, data = sys.argv[1], sys.argv[2], bytes.fromhex(sys.argv[3])
os.setgroups([])
if mode == "all":
    os.setresgid(65534, 65534, 65534); os.setresuid(65534, 65534, 65534)
elif mode == "effective":
    os.setresgid(0, 65534, 0); os.setresuid(0, 65534, 0)
    libc = ctypes.CDLL(None, use_errno=True); libc.setfsgid(0); libc.setfsuid(0)
out = {"euid": os.geteuid()}
c = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM); c.settimeout(10)
try:
    c.connect(path)
    out["connect"] = "ok"
    c.sendall(data); c.shutdown(socket.SHUT_WR); out["reply"] = c.recv(16).hex()
except OSError as e:
    out.setdefault("connect", e.strerror); out.setdefault("reply", "")
print(json.dumps(out))
"""


class InstanceTestCase(HarnessTestCase):
    def start_instance(self, s):
        """The first client, settled on the web application's page."""
        proc, win = self.launch(s)
        s.server.wait_for_path(APP_PAGE, host=self.brand.app_host)
        win.wait_settled()
        return proc, win

    def hand_over(self, s, *args, **kw):
        """A second launch: it must end with status 0 and never own a window while it runs."""
        q = s.client(*args, **kw)

        def ended():
            self.assertEqual(s.display.find_windows(pid=q.pid), [], f"{q.name} opened a window")
            return not q.running()

        wait_until(ended, 15, f"{q.name} to end")
        self.assertEqual(q.returncode, 0, q.stderr)
        return q

    def app_paths(self, s):
        return s.server.paths(self.brand.app_host)

    def settled_paths(self, s, quiet=1.5):
        """The brand host's requests once none has come for `quiet` seconds."""
        wait_until(lambda: s.server.no_new_requests(quiet, self.brand.app_host), 30,
                   "the requests to settle", interval=0)
        return self.app_paths(s)

    def client_windows(self, s):
        pids = {p.pid for p in s.processes}
        return [w for w in s.display.managed_windows() if w.pid in pids]


class SecondLaunch(InstanceTestCase):
    def test_hand_over_brings_the_window_forward_and_routes_only_accepted_links(self):
        s = self.session()
        proc, win = self.start_instance(s)
        for what, args, how, page in HAND_OVERS:
            with self.subTest(what):
                win.minimize()
                wait_until(lambda: win.hidden and not win.active, 5, "the window to be minimized")
                before = self.app_paths(s)
                kw = {}
                if "cwd" in how:
                    kw["cwd"] = os.path.join(s.dir, how["cwd"])
                    os.makedirs(kw["cwd"], exist_ok=True)
                if how.get("display") is False:
                    kw["env"] = {k: v for k, v in s.env().items() if k != "DISPLAY"}
                self.hand_over(s, *args, **kw)
                wait_until(lambda: not win.hidden and win.active, 10,
                           "the window to be restored and focused")
                if page is None:
                    self.assertEqual(self.settled_paths(s)[len(before):], [])
                else:
                    s.server.wait_for_path(page, host=self.brand.app_host)
                    self.wait_showing(win, pages.color_for(self.brand.app_host, page))
                    self.assertEqual(self.settled_paths(s, 1.0)[len(before):], [page])
                self.assertEqual(self.client_windows(s), [win])
                self.assertTrue(proc.running())


class InfoRequests(InstanceTestCase):
    def test_help_and_version_alone_answer_without_handing_over(self):
        s = self.session()
        proc, win = self.start_instance(s)
        win.minimize()
        wait_until(lambda: win.hidden and not win.active, 5, "the window to be minimized")
        before = self.app_paths(s)
        for arg, first_line in (("--help", "Usage: orvane-trader [talvernfunded://PAGE]"),
                                ("--version", "orvane-trader 1.0.0 (Talvern Funded)")):
            for display in (True, False):
                with self.subTest(arg=arg, display=display):
                    env = s.env() if display else {k: v for k, v in s.env().items()
                                                   if k != "DISPLAY"}
                    q = self.hand_over(s, arg, env=env)
                    self.assertEqual(q.stdout.splitlines()[0], first_line, q.stdout)
                    self.assertEqual(q.stderr, "")
        # The running window heard of none of them: still minimized, no page asked for.
        self.assertTrue(holds_for(lambda: win.hidden, 1.5), "a request was handed over")
        self.assertEqual(self.settled_paths(s)[len(before):], [])
        self.assertTrue(proc.running())


class StartupNotification(InstanceTestCase):
    def user_time(self, win):
        text = win.prop("_NET_WM_USER_TIME")
        return int(text.split("=", 1)[1]) if "=" in text else None

    def test_the_launchers_startup_id_reaches_the_running_window(self):
        s = self.session()
        proc, win = self.start_instance(s)
        # A launcher's id carries the time of the click that started the launch; GTK gives it to
        # the window manager as the window's user time, which is what lets the window come
        # forward. An id no launcher would write is not passed on.
        for what, env, want in [
                ("X11 startup id", {"DESKTOP_STARTUP_ID": "launcher-7-host-orvane_TIME4242"}, 4242),
                ("activation token first", {"XDG_ACTIVATION_TOKEN": "tok_TIME5151",
                                            "DESKTOP_STARTUP_ID": "other_TIME6161"}, 5151),
                ("unusable id", {"DESKTOP_STARTUP_ID": "bad id_TIME7171"}, None)]:
            with self.subTest(what):
                before = self.user_time(win)
                self.hand_over(s, LINK, env=s.env(**env))
                s.server.wait_for_path(PAGE, host=self.brand.app_host)
                if want is None:
                    self.assertTrue(holds_for(lambda: self.user_time(win) == before, 1.0),
                                    f"user time {self.user_time(win)}, was {before}")
                else:
                    wait_until(lambda: self.user_time(win) == want, 10,
                               f"_NET_WM_USER_TIME {want} from the hand-over")
        self.assertTrue(proc.running())


class EarlyHandOver(InstanceTestCase):
    """A hand-over while the first instance is still starting. From outside it cannot be timed to
    land before the window exists, so these check what must hold in every order: the hand-over
    is answered, one window, the link loaded at most once and never overtaken by the start page."""

    def assert_link_at_most_once_and_last(self, s, win):
        paths = self.settled_paths(s)
        self.assertLessEqual(set(paths), {"/", APP_PAGE, PAGE}, paths)
        self.assertLessEqual(paths.count(PAGE), 1, paths)
        if PAGE in paths:
            self.assertEqual(paths[-1], PAGE, paths)
        self.assertTrue(paths, "the window asked for no page")
        self.wait_showing(win, pages.color_for(self.brand.app_host, paths[-1]))
        return paths

    def test_hand_over_the_moment_the_socket_listens(self):
        for trial in range(4):
            with self.subTest(trial=trial):
                s = self.session()
                proc = s.client()
                wait_until(lambda: os.path.exists(socket_path(s)), 30, "the instance's socket",
                           interval=0.001)
                reply = send_raw(socket_path(s), handover_message("/", ["orvane-trader", LINK]))
                self.assertEqual(reply, ACK)
                win = s.window_of(proc)
                self.assert_link_at_most_once_and_last(s, win)
                self.assertEqual(self.client_windows(s), [win])

    def test_second_process_started_together_with_the_first(self):
        outcomes = collections.Counter()
        for trial in range(5):
            with self.subTest(trial=trial):
                s = self.session()
                plain, linked = s.client(), s.client(LINK)
                loser = wait_until(lambda: next((p for p in (plain, linked) if not p.running()), None),
                                   20, "one of the two to end")
                winner = linked if loser is plain else plain
                self.assertEqual(loser.returncode, 0, loser.stderr)
                win = s.window_of(winner)
                if winner is linked:
                    # Its own launch link is its first page; the plain hand-over navigates nothing.
                    self.assertEqual(self.settled_paths(s), [PAGE])
                    self.wait_showing(win, pages.color_for(self.brand.app_host, PAGE))
                else:
                    self.assert_link_at_most_once_and_last(s, win)
                self.assertEqual(self.client_windows(s), [win])
                outcomes["linked" if winner is linked else "plain"] += 1
        print(f"instances won: {dict(outcomes)}", file=sys.stderr)


class ManyAtOnce(InstanceTestCase):
    def test_twenty_launches_make_one_window_on_one_of_their_links(self):
        s = self.session()
        links = [f"talvernfunded://burst/n{i}?tab={i}" for i in range(20)]
        procs = [s.client(link) for link in links]
        page_of = {p.pid: f"/burst/n{i}?tab={i}&desktop=1" for i, p in enumerate(procs)}
        wait_until(lambda: sum(not p.running() for p in procs) >= len(procs) - 1, 60,
                   "all but one launch to end")
        running = [p for p in procs if p.running()]
        self.assertEqual(len(running), 1, [(p.name, p.returncode, p.stderr) for p in procs])
        for p in procs:
            if p is not running[0]:
                self.assertEqual(p.returncode, 0, f"{p.name}: {p.stderr}")
        win = s.window_of(running[0])
        self.assertEqual(self.client_windows(s), [win])

        # Every document the window asked for is one of the links, each at most once (a later
        # hand-over may cancel an earlier page before it is asked for), and the window shows
        # the page asked for last.
        paths = self.settled_paths(s, 2.0)
        self.assertTrue(paths)
        self.assertLessEqual(set(paths), set(page_of.values()), paths)
        self.assertEqual([p for p, n in collections.Counter(paths).items() if n > 1], [], paths)
        self.wait_showing(win, pages.color_for(self.brand.app_host, paths[-1]))
        self.assertEqual(self.client_windows(s), [win])


class ForeignPeers(InstanceTestCase):
    def peer(self, mode, path, data):
        done = subprocess.run([sys.executable, "-c", PEER, mode, path, data.hex()],
                              capture_output=True, text=True, timeout=30)
        self.assertEqual(done.returncode, 0, done.stderr)
        return json.loads(done.stdout)

    def test_only_the_running_user_can_hand_over(self):
        s = self.session()
        proc, win = self.start_instance(s)
        # (mode, connect outcome, answered): the same peer program as root first, so the message
        # is known to be one the instance acts on.
        cases = [("same", "ok", True), ("effective", "ok", False),
                 ("all", "Permission denied", False)]
        for mode, connect, answered in cases:
            with self.subTest(mode):
                page = f"/peer/{mode}?desktop=1"
                before = self.app_paths(s)
                out = self.peer(mode, socket_path(s),
                                handover_message("/", ["orvane-trader", f"talvernfunded://peer/{mode}"]))
                self.assertEqual((out["connect"], out["reply"] == ACK.hex()), (connect, answered), out)
                if answered:
                    s.server.wait_for_path(page, host=self.brand.app_host)
                    self.assertEqual(self.settled_paths(s, 1.0)[len(before):], [page])
                else:
                    self.assertEqual(self.settled_paths(s)[len(before):], [])
                self.assertTrue(proc.running())

    def test_garbage_neither_navigates_nor_harms_the_instance(self):
        s = self.session()
        proc, win = self.start_instance(s)
        path = socket_path(s)
        good = handover_message("/", ["orvane-trader", "talvernfunded://garbage/never"])
        noise = random.Random(1542).randbytes(4096)
        # (what, bytes, answered): only a well-formed message is answered
        cases = [
            ("nothing", b"", False),
            ("random bytes", noise, False),
            ("another magic", b"OVH9" + good[4:], False),
            # The token form with an empty token: a plain launch must use the first form.
            ("an empty activation token", b"OVH2" + struct.pack("<I", 4) + good[8:12] + good[12:13]
             + struct.pack("<I", 0) + good[13:], False),
            ("a huge field count", b"OVH1" + struct.pack("<I", 0xFFFFFFFF) + noise, False),
            ("a field longer than the message", good[:-5], False),
            ("trailing bytes", good + b"\0", False),
            ("oversized", handover_message("/" + "d" * (300 * 1024), ["orvane-trader", LINK]), False),
            ("invalid UTF-8 in the link", handover_message("/", ["orvane-trader",
                                                                 b"talvernfunded://bad\xff/page"]), True),
        ]
        for what, data, answered in cases:
            with self.subTest(what):
                self.assertEqual(send_raw(path, data) == ACK, answered)
                self.assertTrue(proc.running(), proc.stderr)
        self.assertTrue(s.server.no_new_requests(1.0, self.brand.app_host))
        self.assertEqual(self.app_paths(s), ["/", APP_PAGE])

        # Silent connections, more than the instance reads at once, do not lock out a real launch.
        idle = []
        try:
            for _ in range(80):
                c = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                c.connect(path)
                idle.append(c)
            self.hand_over(s, "talvernfunded://after/garbage")
            s.server.wait_for_path("/after/garbage?desktop=1", host=self.brand.app_host)
        finally:
            for c in idle:
                c.close()
        self.assertEqual(self.client_windows(s), [win])
        self.assertTrue(proc.running())


if __name__ == "__main__":
    main()
