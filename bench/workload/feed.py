"""The workload bench's market feed: a WebSocket (RFC 6455, text frames only) that the harness's
HTTPS server hands a connection to (harness.Upgrade), sending bursts of ticks and an order book,
and reading back the page's frame counters.

The feed starts when the page says it is ready (its chart is built). Every burst carries
rate / BURSTS_PER_S ticks for the last candle and a fresh 50-row book. Bursts are sent on a fixed
schedule (no catching up after a late one), so a page that falls behind gets the same offer as
one that keeps up; what it did with it is in its own reports."""

import base64
import hashlib
import json
import random
import struct
import select
import threading
import time

BURSTS_PER_S = 50
BOOK_ROWS = 50
_GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


def accept_key(key):
    return base64.b64encode(hashlib.sha1((key + _GUID).encode()).digest()).decode()


def frame(payload, opcode=0x1):
    """A server frame (unmasked, final)."""
    n = len(payload)
    if n < 126:
        head = struct.pack("!BB", 0x80 | opcode, n)
    elif n < 1 << 16:
        head = struct.pack("!BBH", 0x80 | opcode, 126, n)
    else:
        head = struct.pack("!BBQ", 0x80 | opcode, 127, n)
    return head + payload


def parse_frames(buf):
    """Complete client frames at the start of buf: ([(opcode, payload)], bytes left over).
    Fragmented messages are not used by the page and not supported."""
    out = []
    while len(buf) >= 2:
        opcode, n, at = buf[0] & 0x0F, buf[1] & 0x7F, 2
        masked = buf[1] & 0x80
        if n == 126:
            if len(buf) < 4:
                break
            n, at = struct.unpack("!H", buf[2:4])[0], 4
        elif n == 127:
            if len(buf) < 10:
                break
            n, at = struct.unpack("!Q", buf[2:10])[0], 10
        mask = buf[at:at + 4] if masked else b"\0\0\0\0"
        at += 4 if masked else 0
        if len(buf) < at + n:
            break
        out.append((opcode, bytes(b ^ mask[i % 4] for i, b in enumerate(buf[at:at + n]))))
        buf = buf[at + n:]
    return out, buf


class Feed:
    """One run's feed at `rate` ticks per second. reports holds the page's counter reports as
    (server monotonic time, dict), in arrival order, each with "sent": the ticks sent before it
    arrived; ready is set by the page's first message."""

    def __init__(self, rate, seed=7):
        self.rate = rate
        self.reports = []
        self.ready = threading.Event()
        self.sent_ticks = 0
        self._rng = random.Random(seed)
        self._lock = threading.Lock()

    def latest(self):
        with self._lock:
            return self.reports[-1] if self.reports else None

    def __call__(self, request, conn):
        """The connection, taken over by the server (harness.Upgrade). One thread reads the
        page's reports and sends the bursts when they are due: a TLS socket is not to be used
        from two threads at once."""
        key = request.headers.get("Sec-WebSocket-Key")
        if not key or "websocket" not in (request.headers.get("Upgrade") or "").lower():
            conn.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
            return
        conn.sendall(("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                      f"Connection: Upgrade\r\nSec-WebSocket-Accept: {accept_key(key)}\r\n\r\n").encode())
        per_burst = max(1, round(self.rate / BURSTS_PER_S))
        period = 1.0 / BURSTS_PER_S
        price, buf, due = 100.0, b"", None
        try:
            while True:
                wait = 1.0 if due is None else max(0.0, due - time.monotonic())
                if conn.pending() or select.select([conn], [], [], wait)[0]:
                    data = conn.recv(65536)
                    if not data:
                        return
                    frames, buf = parse_frames(buf + data)
                    for opcode, payload in frames:
                        if opcode == 0x8:
                            return
                        if opcode == 0x1:
                            report = json.loads(payload)
                            # What the page was offered by then, beside what it says it applied.
                            report["sent"] = self.sent_ticks
                            with self._lock:
                                self.reports.append((time.monotonic(), report))
                            if due is None:
                                # Ticks go on from where the page's history ends.
                                price = float(json.loads(payload).get("close") or price)
                                self.ready.set()
                                due = time.monotonic()
                if due is None or time.monotonic() < due:
                    continue
                ticks = []
                for _ in range(per_burst):
                    price = max(1.0, price + self._rng.gauss(0, 0.02))
                    ticks.append(round(price, 2))
                bids = [[round(price - 0.01 * (i + 1), 2), self._rng.randint(1, 900)]
                        for i in range(BOOK_ROWS // 2)]
                asks = [[round(price + 0.01 * (i + 1), 2), self._rng.randint(1, 900)]
                        for i in range(BOOK_ROWS - BOOK_ROWS // 2)]
                body = json.dumps({"t": ticks, "b": bids, "a": asks}, separators=(",", ":"))
                conn.sendall(frame(body.encode()))
                self.sent_ticks += per_burst
                due += period
                if due < time.monotonic():
                    due = time.monotonic()  # late: go on from now, without a catch-up burst
        except (OSError, ValueError):
            pass  # the program under test went away
