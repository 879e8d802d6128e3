"""One test's world, put together: a temporary HOME with the recording default handler and a
private session bus, a test CA, the HTTPS server on the test's own 127.0.0.N answering for the
brand's hosts and the off-brand test hosts, and the programs run inside the hosts namespace."""

import itertools
import os
import shutil
import tempfile

from .build import client_path
from .bus import SessionBus
from .dns import DnsRecorder
from .home import TempHome
from .namespace import HostsNamespace
from .process import Process
from .recorder import RecordingHandler
from .server import BrandServer, ConnectionRecorder
from .tls import CertificateAuthority
from .wait import wait_until

OFFBRAND_HOSTS = ("offbrand.example", "elsewhere.example")
_serial = itertools.count()


class Session:
    def __init__(self, display, brand, offbrand=OFFBRAND_HOSTS, serve=True, bus=True, ca=None,
                 directory=None, looked_up=()):
        """serve=False leaves the server's address reserved but not listening: every brand host
        then refuses connections, as a host that is down does.

        looked_up: off-brand hosts left out of the hosts file. The client resolves them through
        `self.dns` (which records every question) to an address of their own, where
        `self.looked_up_server` (HTTPS, recording connections and handshakes) and
        `self.looked_up_http` (port 80, recording connections) answer."""
        self.display, self.brand = display, brand
        self.dir = directory or tempfile.mkdtemp(prefix="orvane-test-")
        self.offbrand = tuple(offbrand)
        self.hosts = list(brand.hosts) + list(self.offbrand)
        self.home = TempHome(os.path.join(self.dir, "user"))
        self.recorder = RecordingHandler(self.home)
        if ca is None:
            os.makedirs(os.path.join(self.dir, "pki"))
            ca = CertificateAuthority(os.path.join(self.dir, "pki"))
        self.ca = ca
        cert, key = self.ca.issue(self.hosts, name=f"server-{os.getpid()}-{next(_serial)}")
        self.server_cert = cert
        self.server = BrandServer(cert, key)
        if serve:
            self.server.start()
        self.looked_up = tuple(looked_up)
        self.dns = self.looked_up_server = self.looked_up_http = None
        resolv = None
        if self.looked_up:
            self.looked_up_server = BrandServer(cert, key).start()
            self.looked_up_http = ConnectionRecorder(self.looked_up_server.address)
            self.dns = DnsRecorder(self.server.address,
                                   {h: self.looked_up_server.address for h in self.looked_up})
            resolv = self.dns.resolv_conf()
        self.namespace = HostsNamespace(
            self.dir, {h: self.server.address for h in self.hosts if h not in self.looked_up},
            [self.ca.pem()], resolv_conf=resolv)
        # A desktop session has a bus; without dbus-daemon the programs run without one.
        self.bus = SessionBus(self.home) if bus and shutil.which("dbus-daemon") else None
        self.processes = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    @property
    def window_state_file(self):
        """Where the client keeps its window state in this session's home."""
        return os.path.join(self.home.config, self.brand.bundle_id, ".window-state.json")

    def namespace_for(self, address, name):
        """Another hosts namespace, mapping this session's hosts to `address` instead."""
        d = os.path.join(self.dir, name)
        os.makedirs(d, exist_ok=True)
        return HostsNamespace(d, {h: address for h in self.hosts}, [self.ca.pem()])

    def env(self, **extra):
        """The environment of a program under test: the temporary home, the display, the bus."""
        bus = {"DBUS_SESSION_BUS_ADDRESS": self.bus.address} if self.bus else {}
        return self.home.env(self.display, **{**bus, **extra})

    def spawn(self, argv, name=None, env=None, namespace=True, cwd=None, read_only=()):
        """Starts argv (inside the hosts namespace unless namespace=False, or inside another
        HostsNamespace given as `namespace`) with env (default:
        self.env()); `read_only` directories are read-only for it. Output goes to files in the
        session directory; close() stops it."""
        name = name or f"{os.path.basename(argv[0])}-{len(self.processes)}"
        if namespace is True:
            namespace = self.namespace
        run = namespace.wrap(argv, read_only) if namespace else list(argv)
        proc = Process(run, self.env() if env is None else env, self.dir, name=name, cwd=cwd)
        self.processes.append(proc)
        return proc

    def client(self, *args, **kw):
        """The client, with `args` as its command line."""
        return self.spawn([client_path(), *args], name=kw.pop("name", f"client-{len(self.processes)}"),
                          **kw)

    def window_of(self, proc, timeout=30):
        """The managed window that proc owns (_NET_WM_PID). Fails at once, with the program's
        output, if proc ends first."""
        def find():
            wins = self.display.find_windows(pid=proc.pid)
            if not wins and not proc.running():
                raise AssertionError(f"{proc.name} exited with status {proc.returncode} before "
                                     f"showing a window; stderr: {proc.stderr[-1500:]}")
            return wins[0] if wins else None
        return wait_until(find, timeout, f"a window of {proc.name}")

    def stop(self, proc, timeout=10):
        """Ends proc cleanly (its window closed as a user would) and returns its exit status."""
        wins = self.display.find_windows(pid=proc.pid) if proc.running() else []
        return proc.stop(window=wins[0] if wins else None, timeout=timeout)

    def close(self):
        for proc in reversed(self.processes):
            try:
                self.stop(proc)
            except Exception:
                proc.kill()
        # Port 80 goes before the address's port 443, which is what reserves the address.
        for extra in (self.looked_up_http, self.looked_up_server, self.dns):
            if extra is not None:
                extra.stop()
        self.server.stop()
        if self.bus:
            self.bus.stop()
        self.home.cleanup()
        shutil.rmtree(self.dir, ignore_errors=True)

