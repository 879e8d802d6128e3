"""Test harness for the client's integration tests and the start-up benchmark (standard library only).

    from harness import Display, Session, Brand
    with Display() as display, Session(display, Brand.from_build()) as s:
        s.server.page("/", "<p>hello</p>")
        proc = s.client()                       # the real client, inside the hosts namespace
        win = s.window_of(proc)                 # found by _NET_WM_PID
        s.server.wait_for_path("/?desktop=1", host=s.brand.app_host)
        win.wait_settled(); win.screenshot("/tmp/shot.png")

See README.md beside this file for the whole API."""

from .build import Brand, client_path, read_cache
from .display import Display, Geometry, Window
from .home import TempHome
from .image import Image, hex_color
from .namespace import HostsNamespace, NamespaceUnavailable, available as namespace_available
from .process import Process, memory_kib, pss_kib, tree_of
from .recorder import RecordingHandler
from .server import BrandServer, Drop, Hang, Request, Response, Upgrade, reports, reserve_address
from .session import OFFBRAND_HOSTS, Session
from .tls import CertificateAuthority, spki_sha256
from .wait import WaitTimeout, holds_for, stable_value, wait_until
from . import pages
from . import startpage
