"""The brand's hosts without the internet: a private mount namespace per program under test.

Inside it a generated hosts file lies over /etc/hosts (the brand's and the off-brand test hosts →
the test's 127.0.0.N) and a CA bundle holding the system's roots plus the test CA lies over
/etc/ssl/certs/ca-certificates.crt. Nothing else changes: no network namespace, because the
engine's address-family lookups fail where only loopback exists. Needs root (CI runs as root)."""

import os
import shlex
import subprocess
import tempfile

SYSTEM_HOSTS = "/etc/hosts"
SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"
SYSTEM_RESOLV = "/etc/resolv.conf"

_ENTER = ('mount --bind "$1" ' + SYSTEM_HOSTS + ' && mount --bind "$2" ' + SYSTEM_BUNDLE +
          ' && shift 2 && exec "$@"')


class NamespaceUnavailable(RuntimeError):
    pass


def available():
    """Why the namespace cannot be made here, or None when it can. The answer comes from making
    one, as wrap() does (a chroot, a container without mount rights refuse it), once per process."""
    global _verdict
    if _verdict is _UNTRIED:
        _verdict = _try_namespace()
    return _verdict


_UNTRIED = object()
_verdict = _UNTRIED


def _try_namespace():
    if os.geteuid() != 0:
        return "the brand's hosts need a private mount namespace, which needs root"
    if not os.path.exists(SYSTEM_BUNDLE):
        return f"{SYSTEM_BUNDLE} is missing"
    with tempfile.TemporaryDirectory(prefix="orvane-ns-probe-") as d:
        ro = os.path.join(d, "read-only")
        os.mkdir(ro)
        probe = HostsNamespace(d, {"probe.invalid": "127.0.0.1"})
        # The same command line a test gets, the program a check that both files and the
        # read-only folder are in place.
        check = ["/bin/sh", "-c", 'grep -q "probe.invalid" "$1" && ! touch "$2/x" 2>/dev/null',
                 "sh", SYSTEM_HOSTS, ro]
        try:
            out = subprocess.run(probe._command(check, (ro,)), capture_output=True, text=True,
                                 timeout=30)
        except (OSError, subprocess.TimeoutExpired) as e:
            return f"the brand's hosts need a private mount namespace, and making one failed: {e}"
        if out.returncode != 0:
            why = (out.stderr.strip().splitlines() or [f"exit status {out.returncode}"])[-1]
            return f"the brand's hosts need a private mount namespace, which cannot be made here: {why}"
    return None


class HostsNamespace:
    def __init__(self, directory, mapping, ca_pems=(), resolv_conf=None):
        """mapping: host name → IPv4 address. ca_pems: PEM texts added to the system's roots.
        resolv_conf: the text of a resolv.conf to lay over the system's (a recording name
        server for the hosts not in `mapping`)."""
        self.dir = directory
        self.resolv = None
        if resolv_conf is not None:
            self.resolv = os.path.join(directory, "resolv.conf")
            with open(self.resolv, "w") as f:
                f.write(resolv_conf)
        self.mapping = dict(mapping)
        self.hosts_file = os.path.join(directory, "hosts")
        self.bundle = os.path.join(directory, "ca-certificates.crt")
        with open(SYSTEM_HOSTS) as f:
            base = [l for l in f.read().splitlines()
                    if not set(l.split("#", 1)[0].split()[1:]) & set(self.mapping)]
        with open(self.hosts_file, "w") as f:
            f.write("\n".join(base + [f"{a} {h}" for h, a in self.mapping.items()]) + "\n")
        with open(SYSTEM_BUNDLE) as f:
            system = f.read()
        with open(self.bundle, "w") as f:
            f.write(system.rstrip("\n") + "\n" + "".join(ca_pems))

    def wrap(self, argv, read_only=()):
        """argv run inside a fresh private mount namespace with both files in place. Directories
        in `read_only` are remounted read-only there (root ignores file modes, not that). The
        shell execs the program, so the pid the caller gets is the program's own."""
        why = available()
        if why:
            raise NamespaceUnavailable(why)
        return self._command(argv, read_only)

    def _command(self, argv, read_only):
        enter = _ENTER
        if self.resolv:
            enter = f"mount --bind {shlex.quote(self.resolv)} {SYSTEM_RESOLV} && " + enter
        for d in read_only:
            q = shlex.quote(d)
            enter = f"mount --bind {q} {q} && mount -o remount,bind,ro {q} && " + enter
        return ["unshare", "--mount", "--propagation", "private", "--", "/bin/sh", "-c", enter,
                "sh", self.hosts_file, self.bundle, *argv]
