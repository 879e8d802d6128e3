"""The Debian package as a user gets it: made by CPack from the release tree, unpacked into a
throw-away root, its desktop files validated, and the installed client run from there under X11
(Xvfb + openbox) and under Wayland (weston, headless)."""

import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import wait_until  # noqa: E402
from harness.build import client_path  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402
from harness.wayland import Weston, wait_for_log  # noqa: E402

ID = "com.talvernfunded.terminal"
MULTIARCH = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True,
                           text=True, check=True).stdout.strip()
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
EXPECTED_FILES = {
    "usr/bin/orvane-trader",
    f"usr/lib/{MULTIARCH}/orvane-trader/orvane-shell-gtk.so",
    f"usr/lib/{MULTIARCH}/orvane-trader/web-process/orvane-frame-guard.so",
    f"usr/share/applications/{ID}.desktop",
    f"usr/share/metainfo/{ID}.metainfo.xml",
    "usr/bin/talvern-funded",
    "usr/share/man/man1/orvane-trader.1.gz",
    "usr/share/man/man1/talvern-funded.1.gz",
    "usr/share/doc/orvane-trader/copyright",
    "usr/share/doc/orvane-trader/changelog.gz",
    f"usr/share/icons/hicolor/scalable/apps/{ID}.svg",
} | {f"usr/share/icons/hicolor/{n}x{n}/apps/{ID}.png" for n in ICON_SIZES}


def build_dir():
    return os.environ.get("ORVANE_BUILD_DIR") or os.path.join(
        os.path.dirname(__file__), "..", "..", "build", "release")


def run(*argv, timeout=120, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=timeout, **kw)


def desktop_fields(path):
    with open(path) as f:
        return dict(l.split("=", 1) for l in f.read().splitlines() if "=" in l)


def exec_argv(value):
    """An Exec value split as the Desktop Entry rules read it: the key file's escapes first,
    then double-quoted arguments (inside which a backslash escapes " ` $ and itself), then %%."""
    value = value.replace("\\\\", "\\")
    argv, i = [], 0
    while i < len(value):
        if value[i] == " ":
            i += 1
            continue
        arg = ""
        if value[i] == '"':
            i += 1
            while value[i] != '"':
                if value[i] == "\\" and value[i + 1] in '"`$\\':
                    i += 1
                arg += value[i]
                i += 1
            i += 1
        else:
            while i < len(value) and value[i] != " ":
                arg += value[i]
                i += 1
        argv.append(arg.replace("%%", "%"))
    return argv


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


class PackageBuilt:
    """The package made by CPack from the release tree into a folder of the class's own, and
    unpacked there: cls.deb, cls.root, cls.usr, cls.client."""

    @classmethod
    def make_package(cls):
        cls.work = tempfile.mkdtemp(prefix="orvane-deb-")
        out = run("cpack", "--config", os.path.join(build_dir(), "CPackConfig.cmake"),
                  "-B", os.path.join(cls.work, "out"))
        if out.returncode != 0:
            raise AssertionError(f"cpack failed: {out.stdout[-2000:]}{out.stderr[-2000:]}")
        debs = [f for f in os.listdir(os.path.join(cls.work, "out")) if f.endswith(".deb")]
        assert len(debs) == 1, debs
        cls.deb = os.path.join(cls.work, "out", debs[0])
        cls.root = os.path.join(cls.work, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)
        cls.usr = os.path.join(cls.root, "usr")
        cls.client = os.path.join(cls.usr, "bin", "orvane-trader")
        print(f"\n{debs[0]}: {os.path.getsize(cls.deb)} bytes; Depends: "
              f"{run('dpkg-deb', '-f', cls.deb, 'Depends').stdout.strip()}", file=sys.stderr)

    @classmethod
    def remove_package(cls):
        if getattr(cls, "work", None):
            shutil.rmtree(cls.work, ignore_errors=True)


class PackageFiles(PackageBuilt, unittest.TestCase):
    """What the .deb holds and what Debian's tools say of it: needs neither a display nor the
    hosts namespace, so it runs wherever the release tree is built."""

    @classmethod
    def setUpClass(cls):
        if not os.access(client_path(os.environ.get("ORVANE_BUILD_DIR")), os.X_OK):
            raise unittest.SkipTest(f"the client is not built: {client_path()}")
        try:
            cls.make_package()
        except BaseException:
            # unittest runs no tearDownClass after a failed setUpClass.
            cls.remove_package()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.remove_package()

    def test_contents_control_and_icons(self):
        files = set()
        for dirpath, _, names in os.walk(self.root):
            for n in names:
                files.add(os.path.relpath(os.path.join(dirpath, n), self.root))
        self.assertEqual(files, EXPECTED_FILES)
        for n in ICON_SIZES:
            self.assertEqual(png_size(f"{self.usr}/share/icons/hicolor/{n}x{n}/apps/{ID}.png"),
                             (n, n))

        control = run("dpkg-deb", "-f", self.deb, "Package", "Version", "Architecture",
                      "Depends").stdout
        fields = dict(l.split(": ", 1) for l in control.splitlines())
        self.assertEqual(fields["Package"], "orvane-trader")
        self.assertEqual(fields["Version"], "1.0.0")
        self.assertEqual(fields["Architecture"], run("dpkg", "--print-architecture").stdout.strip())
        depends = {d.split(" ")[0] for d in fields["Depends"].split(", ")}
        # From shlibdeps over the program and the backend module: the engine and the toolkit too.
        self.assertLessEqual({"libc6", "libglib2.0-0", "libgtk-3-0", "libwebkit2gtk-4.1-0",
                              "libjavascriptcoregtk-4.1-0"}, depends)
        self.assertFalse({d for d in depends if d.endswith("-dev")}, depends)

    def test_lintian_finds_nothing(self):
        # What a Debian maintainer runs, with the informational and pedantic tags too. A tag kept
        # on purpose would be explained in packaging/linux/README.md and listed here.
        out = run("lintian", "--display-info", "--pedantic", "--display-experimental", self.deb,
                  timeout=300)
        self.assertIn(out.returncode, (0, 1), out.stderr)
        tags = [l for l in out.stdout.splitlines() if re.match(r"[EWIPXO]: ", l)]
        self.assertEqual(tags, [], out.stdout)

    def test_changelog_names_this_version(self):
        with gzip.open(f"{self.usr}/share/doc/orvane-trader/changelog.gz", "rt") as f:
            first = f.readline()
        version = run("dpkg-deb", "-f", self.deb, "Version").stdout.strip()
        self.assertRegex(first, rf"^orvane-trader \({re.escape(version)}\) ")

    def test_product_name_command_answers_as_the_program(self):
        link = f"{self.usr}/bin/talvern-funded"
        self.assertEqual(os.readlink(link), "orvane-trader")
        self.assertEqual(os.readlink(f"{self.usr}/share/man/man1/talvern-funded.1.gz"),
                         "orvane-trader.1.gz")
        # No display: the answer needs none.
        env = {"PATH": "/usr/bin:/bin", "HOME": self.work, "LANG": "C.UTF-8"}
        for program in (self.client, link):
            with self.subTest(program=os.path.basename(program)):
                out = run(program, "--version", env=env)
                self.assertEqual((out.returncode, out.stdout, out.stderr),
                                 (0, "orvane-trader 1.0.0 (Talvern Funded)\n", ""))

    def test_desktop_entry_and_metainfo_validate(self):
        entry = f"{self.usr}/share/applications/{ID}.desktop"
        for argv in (["desktop-file-validate", entry],
                     ["appstreamcli", "validate", "--no-net", "--pedantic",
                      f"{self.usr}/share/metainfo/{ID}.metainfo.xml"],
                     ["appstreamcli", "validate-tree", "--no-net", "--pedantic", self.root]):
            with self.subTest(argv[0:2]):
                out = run(*argv)
                self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
                self.assertNotRegex(out.stdout + out.stderr, r"(?m)^\s*[EWI]:", "hints reported")
        fields = desktop_fields(entry)
        self.assertEqual(fields["Exec"], "/usr/bin/orvane-trader %u")
        self.assertEqual(fields["StartupWMClass"], ID)
        self.assertEqual(fields["MimeType"], "x-scheme-handler/talvernfunded;")
        self.assertNotIn("NoDisplay", fields)

    def test_install_prefix_with_reserved_characters_quotes_exec(self):
        prefix = os.path.join(self.work, "a \"dir\" with $, ` and 100%")
        out = run("cmake", "--install", build_dir(), "--prefix", prefix)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        entry = f"{prefix}/share/applications/{ID}.desktop"
        self.assertEqual(run("desktop-file-validate", entry).returncode, 0)
        argv = exec_argv(desktop_fields(entry)["Exec"])
        self.assertEqual(argv, [f"{prefix}/bin/orvane-trader", "%u"])
        self.assertTrue(os.access(argv[0], os.X_OK))


class InstalledPackage(PackageBuilt, HarnessTestCase):
    """The unpacked package's client, run as if installed."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls.make_package()
        except BaseException:
            # unittest runs no tearDownClass after a failed setUpClass: the display and the
            # folder would outlive the run.
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.remove_package()
        super().tearDownClass()

    def installed_env(self, s, **extra):
        """The session's environment with the package's share/ among the system data folders,
        as if it were installed in /usr."""
        return s.env(XDG_DATA_DIRS=f"{self.usr}/share:/usr/share", **extra)

    def test_installed_client_on_x11(self):
        s = self.session()
        # A copy run from elsewhere first (here the build tree) registers itself per user ...
        per_user = os.path.join(s.home.applications, f"{ID}.desktop")
        first = s.client(name="build-tree")
        s.window_of(first)
        self.assertTrue(os.path.exists(per_user))
        self.assertEqual(s.stop(first), 0)
        # That entry has the packaged entry's keys and values, but for its Exec, its NoDisplay
        # (it adds no second launcher), the Comment and the Keywords, which only a menu uses.
        packaged = desktop_fields(f"{self.usr}/share/applications/{ID}.desktop")
        written = desktop_fields(per_user)
        self.assertEqual(written.pop("NoDisplay"), "true")
        self.assertEqual({k: v for k, v in written.items() if k != "Exec"},
                         {k: v for k, v in packaged.items() if k not in ("Exec", "Comment", "Keywords")})

        proc = s.spawn([self.client], name="installed", env=self.installed_env(s))
        win = s.window_of(proc)
        # ... and the installed client takes the scheme back: the package's entry, no per-user one.
        # (GIO itself would not name the unpacked entry: its Exec, /usr/bin/orvane-trader, is not
        # there in a throw-away root. The real install is checked by hand, see packaging/linux.)
        self.assertFalse(os.path.exists(per_user), "the per-user entry shadows the package's")
        wait_until(lambda: win.maximized, 10, "the installed client to open maximized")
        self.assertEqual(win.title, "Talvern Funded")
        self.assertEqual(win.wm_class, [ID, ID])  # the entry's StartupWMClass, both halves
        sizes = win.icon_sizes()
        self.assertIn((32, 32), sizes)
        self.assertGreater(len(sizes), 1, sizes)
        s.server.wait_for_path("/", host=self.brand.app_host)  # the start page runs

    def test_installed_client_on_wayland(self):
        why = Weston.available()
        if why:
            self.skipTest(why)
        with Weston() as weston:
            s = self.session()
            env = self.installed_env(s, **weston.env)
            del env["DISPLAY"]
            # Through the product-name link: the program finds its module from its real path.
            proc = s.spawn([f"{self.usr}/bin/talvern-funded"], name="installed-wayland", env=env)
            log = wait_for_log(
                proc, lambda l: l.requests("xdg_toplevel", "set_app_id") and
                l.events("xdg_toplevel", "configure"), 30, "a toplevel of the installed client")
            self.assertEqual(log.requests("xdg_toplevel", "set_app_id"), [(ID,)])
            self.assertIn(("Talvern Funded",), log.requests("xdg_toplevel", "set_title"))
            self.assertTrue(log.requests("xdg_toplevel", "set_maximized"))
            s.server.wait_for_path("/", host=self.brand.app_host)
            # The compositor's answer: a configure as wide as the output, and the window drawn so.
            log = wait_for_log(proc, lambda l: any(
                a[2] == weston.width for a in l.requests("xdg_surface", "set_window_geometry")),
                15, "the window to take the output's width")
            self.assertIn(weston.width, [a[0] for a in log.events("xdg_toplevel", "configure")])
            s.stop(proc)


if __name__ == "__main__":
    main()
