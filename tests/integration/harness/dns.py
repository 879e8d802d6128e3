"""A name server that records every question: the only way to see a DNS look-up from outside.

Hosts named here are left out of the namespace's hosts file, so the client's resolver asks this
server (UDP, on the session's own 127.0.0.N:53) and gets an A record for the address given; every
other question gets NXDOMAIN. A look-up is a question recorded, so a test can say that a name was
never resolved (no prefetch, no navigation), not merely never connected to."""

import socket
import struct
import threading
import time
from dataclasses import dataclass

from .wait import holds_for, wait_until


@dataclass(frozen=True)
class Question:
    time: float
    name: str  # lower-case, without the final dot
    qtype: int  # 1 = A, 28 = AAAA


def _parse_question(packet):
    """(id, flags, name, qtype, end of the question) of a query, or None."""
    if len(packet) < 12:
        return None
    qid, flags, qdcount = struct.unpack("!HHH", packet[:6])
    if qdcount < 1:
        return None
    labels, at = [], 12
    while at < len(packet):
        n = packet[at]
        at += 1
        if n == 0:
            break
        if n & 0xC0 or at + n > len(packet):
            return None
        labels.append(packet[at:at + n].decode("ascii", "replace"))
        at += n
    if at + 4 > len(packet):
        return None
    qtype, _qclass = struct.unpack("!HH", packet[at:at + 4])
    return qid, flags, ".".join(labels).lower(), qtype, at + 4


def _answer(packet, parsed, address):
    qid, flags, name, qtype, end = parsed
    question = packet[12:end]
    rd = flags & 0x0100
    if address is None:
        # NXDOMAIN, authoritative
        return struct.pack("!HHHHHH", qid, 0x8403 | rd, 1, 0, 0, 0) + question
    if qtype != 1:
        # The name exists, without an address of this type.
        return struct.pack("!HHHHHH", qid, 0x8400 | rd, 1, 0, 0, 0) + question
    record = b"\xc0\x0c" + struct.pack("!HHIH", 1, 1, 5, 4) + socket.inet_aton(address)
    return struct.pack("!HHHHHH", qid, 0x8400 | rd, 1, 1, 0, 0) + question + record


class DnsRecorder:
    def __init__(self, address, mapping, port=53):
        """mapping: host name → IPv4 address it resolves to."""
        self.address, self.port = address, port
        self.mapping = {h.lower(): a for h, a in mapping.items()}
        self._questions = []
        self._lock = threading.Lock()
        self._sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self._sock.bind((address, port))
        self._sock.settimeout(0.1)
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        while not self._stop.is_set():
            try:
                packet, peer = self._sock.recvfrom(4096)
            except socket.timeout:
                continue
            except OSError:
                return
            parsed = _parse_question(packet)
            if parsed is None:
                continue
            with self._lock:
                self._questions.append(Question(time.monotonic(), parsed[2], parsed[3]))
            try:
                self._sock.sendto(_answer(packet, parsed, self.mapping.get(parsed[2])), peer)
            except OSError:
                pass

    def stop(self):
        self._stop.set()
        self._thread.join(2)
        self._sock.close()

    def resolv_conf(self):
        """A resolv.conf naming this server alone."""
        return f"nameserver {self.address}\noptions timeout:1 attempts:1\n"

    def questions(self, name=None):
        with self._lock:
            found = list(self._questions)
        return [q for q in found if name is None or q.name == name.lower()]

    def wait_for(self, name, timeout=10):
        return wait_until(lambda: self.questions(name), timeout, f"a look-up of {name}")

    def none_for(self, name, duration):
        """True if no question about `name` arrives during the next `duration` seconds (and none
        came before)."""
        return holds_for(lambda: not self.questions(name), duration)
