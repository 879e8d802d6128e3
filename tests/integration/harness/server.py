"""The brand's web application, played by a loopback HTTPS server that records every request.

One server answers for every host name the hosts file points at its address (the brand's hosts and
off-brand test hosts alike) and tells them apart by the Host header."""

import errno
import http.server
import random
import socket
import ssl
import struct
import threading
import time
from dataclasses import dataclass, field

from .pages import default_page
from .wait import holds_for, wait_until


@dataclass(frozen=True)
class Request:
    time: float  # time.monotonic() when the request's head had arrived
    method: str
    host: str  # the Host header, lower-case, without a port
    path: str  # path and query, as sent
    headers: dict = field(compare=False, repr=False)

    @property
    def url(self):
        return f"https://{self.host}{self.path}"


@dataclass
class Response:
    status: int = 200
    body: bytes = b""
    content_type: str = "text/html; charset=utf-8"
    headers: dict = field(default_factory=dict)
    # Announce this many bytes, send the body, then close: a transfer cut off half-way.
    declared_length: int = None


class Hang:
    """A response that never comes: the server reads the request, records it and holds the
    connection open, silent, until the server stops."""


class Drop:
    """A response that is a network error: the server records the request, then resets the
    connection without answering."""


class Upgrade:
    """A response that takes the connection over (a WebSocket, say): run(request, connection)
    is called with the TLS socket in the connection's own thread once the request's head has
    been read (for a client that waits for an answer, nothing of it is left unread), and the
    connection closes when it returns."""

    def __init__(self, run):
        self.run = run


def reserve_address(port=443, first=2, last=254):
    """A socket bound (not listening) to a free 127.0.0.N:port, and that address.

    Binding is the reservation, so tests running side by side never share an address. Kept
    bound but never listening, the address refuses connections: a host nobody answers on."""
    candidates = list(range(first, last + 1))
    random.shuffle(candidates)
    for n in candidates:
        address = f"127.0.0.{n}"
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            sock.bind((address, port))
        except OSError as e:
            sock.close()
            if e.errno in (errno.EADDRINUSE, errno.EADDRNOTAVAIL):
                continue
            raise
        return address, sock
    raise RuntimeError(f"no free loopback address for port {port}")


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "orvane-test"

    def log_message(self, *args):
        pass

    def _serve(self):
        owner = self.server.owner
        host = (self.headers.get("Host") or "").rsplit(":", 1)[0].lower()
        req = Request(time.monotonic(), self.command, host, self.path, dict(self.headers.items()))
        owner._record(req)
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)
        resp = owner.respond(req)
        if isinstance(resp, Hang):
            owner._stopping.wait()
            self.close_connection = True
            return
        if isinstance(resp, Upgrade):
            self.close_connection = True
            resp.run(req, self.connection)
            return
        if isinstance(resp, Drop):
            # SO_LINGER with a zero timeout: close() sends a reset, not a polite end.
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.close_connection = True
            raise ConnectionAbortedError("dropped on purpose")
        self.send_response(resp.status)
        self.send_header("Content-Type", resp.content_type)
        cut = resp.declared_length is not None and resp.declared_length > len(resp.body)
        self.send_header("Content-Length", str(resp.declared_length if cut else len(resp.body)))
        self.send_header("Cache-Control", "no-store")
        for k, v in resp.headers.items():
            self.send_header(k, v)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(resp.body)
        if cut:
            self.wfile.flush()
            self.close_connection = True

    do_GET = do_POST = do_HEAD = do_PUT = do_OPTIONS = _serve


class _TLSServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = False

    def __init__(self, sock, context, owner):
        self.owner, self.context = owner, context
        super().__init__(sock.getsockname(), _Handler, bind_and_activate=False)
        self.socket.close()
        self.socket = sock
        self.server_address = sock.getsockname()
        self.socket.listen(64)
        self.connections = set()
        self._lock = threading.Lock()

    def finish_request(self, request, client_address):
        # The handshake runs here, in the connection's own thread, so a client that stalls in it
        # cannot hold up the others.
        self._track(request, True)
        with self._lock:
            self.owner._accepted.append(time.monotonic())
        try:
            request.settimeout(30)
            tls = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            with self._lock:
                self.owner._handshake_failures += 1
            self._track(request, False)
            return
        self._track(request, False)
        self._track(tls, True)
        tls.settimeout(None)
        try:
            _Handler(tls, client_address, self)
        except (ConnectionError, ssl.SSLError, OSError):
            pass
        finally:
            self._track(tls, False)
            tls.close()

    def _track(self, conn, add):
        with self._lock:
            (self.connections.add if add else self.connections.discard)(conn)

    def handle_error(self, request, client_address):
        pass


class BrandServer:
    """HTTPS on address:port with a certificate for the brand's hosts.

    Routes: route(path, response, host=None). A path with a "?" matches only that exact path and
    query; one without matches the path with any query. host=None matches every host. A response
    is a Response, a Hang, a Drop, an Upgrade, or a callable(Request) returning one. Everything else gets
    default_page(host, path), a plain page of a colour of its own (pages.color_for)."""

    def __init__(self, cert, key, address=None, sock=None, port=443):
        if sock is None:
            address, sock = reserve_address(port) if address is None else (address, _bind(address, port))
        self.address, self.port = sock.getsockname()[:2]
        self._sock = sock
        self._context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self._context.load_cert_chain(cert, key)
        self._context.set_alpn_protocols(["http/1.1"])
        self._context.sni_callback = self._saw_server_name
        self._routes = {}
        self._requests = []
        self._lock = threading.Lock()
        self._stopping = threading.Event()
        self._handshake_failures = 0
        self._accepted = []  # time.monotonic() of every TCP connection accepted
        self._server_names = []  # the SNI of every TLS handshake begun, lower-case
        self._httpd = self._thread = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        self._httpd = _TLSServer(self._sock, self._context, self)
        self._thread = threading.Thread(target=self._httpd.serve_forever, args=(0.05,), daemon=True)
        self._thread.start()
        return self

    def stop(self):
        self._stopping.set()
        if self._httpd is not None:
            self._httpd.shutdown()
            with self._httpd._lock:
                for conn in list(self._httpd.connections):
                    try:
                        conn.shutdown(socket.SHUT_RDWR)
                    except OSError:
                        pass
            self._httpd.server_close()
            self._thread.join(5)
            self._httpd = None
        else:
            self._sock.close()

    # --- what to serve ---

    def route(self, path, response, host=None):
        self._routes[(host.lower() if host else None, path)] = response
        return self

    def page(self, path, html, host=None, status=200):
        return self.route(path, Response(status, html.encode()), host)

    def respond(self, req):
        bare = req.path.split("?", 1)[0]
        for key in ((req.host, req.path), (None, req.path), (req.host, bare), (None, bare)):
            if key in self._routes:
                resp = self._routes[key]
                return resp(req) if callable(resp) else resp
        return Response(200, default_page(req.host, req.path).encode())

    # --- what was asked ---

    def _record(self, req):
        with self._lock:
            self._requests.append(req)

    def _saw_server_name(self, _sock, name, _context):
        with self._lock:
            self._server_names.append((name or "").lower())

    def connections(self):
        """How many TCP connections were accepted so far."""
        with self._lock:
            return len(self._accepted)

    def server_names(self):
        """The server name (SNI) of every TLS handshake begun so far, in order."""
        with self._lock:
            return list(self._server_names)

    @property
    def handshake_failures(self):
        """Connections whose TLS handshake failed (an untrusted certificate, say)."""
        return self._handshake_failures

    def requests(self, host=None):
        """Every request so far, in arrival order, optionally only those for one host."""
        with self._lock:
            reqs = list(self._requests)
        return [r for r in reqs if host is None or r.host == host.lower()]

    def paths(self, host=None):
        return [r.path for r in self.requests(host)]

    def wait_for(self, match, timeout=20, what=None):
        """The first request for which match(request) holds, waiting for it."""
        return wait_until(lambda: next((r for r in self.requests() if match(r)), None), timeout,
                          what or "a matching request")

    def wait_for_path(self, path, host=None, timeout=20, nth=1):
        """The nth request of `path` (exact, with its query), optionally for one host."""
        def find():
            hits = [r for r in self.requests(host) if r.path == path]
            return hits[nth - 1] if len(hits) >= nth else None
        return wait_until(find, timeout, f"request #{nth} of {path} on {host or 'any host'}")

    def no_new_requests(self, duration, host=None):
        """True if no request (for `host`) arrives during the next `duration` seconds."""
        n = len(self.requests(host))
        return holds_for(lambda: len(self.requests(host)) == n, duration)


class ConnectionRecorder:
    """A plain TCP listener that records each connection's first bytes (an HTTP request line,
    say) and closes it: what a host's port 80 sees."""

    def __init__(self, address, port=80):
        # An earlier recorder on this address leaves its closed connections in TIME_WAIT for a
        # minute; that must not keep the port from the session that holds the address now.
        # (A listener still open on it would still refuse the bind.)
        self._sock = _bind(address, port, reuse=True)
        self._sock.listen(16)
        self._sock.settimeout(0.1)
        self._seen = []
        self._lock = threading.Lock()
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        while not self._stop.is_set():
            try:
                conn, _ = self._sock.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            conn.settimeout(2)
            try:
                first = conn.recv(1024)
            except OSError:
                first = b""
            with self._lock:
                self._seen.append(first)
            conn.close()

    def seen(self):
        with self._lock:
            return list(self._seen)

    def stop(self):
        self._stop.set()
        self._thread.join(2)
        self._sock.close()


def _bind(address, port, reuse=False):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if reuse:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((address, port))
    return sock


def reports(server, name):
    """The outcomes that reporting pages named `name` sent back, oldest first."""
    from .pages import parse_report

    found = []
    for r in server.requests():
        rep = parse_report(r.path)
        if rep is not None and rep.get("name") == name:
            found.append(rep)
    return found
