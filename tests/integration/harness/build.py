"""What the harness needs to know of a build: where the client is, and the funded brand's hosts."""

import os
import re
from dataclasses import dataclass

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
DEFAULT_BUILD_DIR = os.path.join(SOURCE_DIR, "build", "release")


def read_cache(build_dir):
    """CMakeCache.txt as name → value ({} when there is none)."""
    values = {}
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt")) as f:
            for line in f:
                m = re.match(r"^([A-Za-z0-9_]+):[A-Z_]+=(.*)$", line.rstrip("\n"))
                if m:
                    values[m.group(1)] = m.group(2)
    except FileNotFoundError:
        pass
    return values


def _source_default(var):
    """A host's default from cmake/BrandHosts.cmake, for a tree that was never configured."""
    with open(os.path.join(SOURCE_DIR, "cmake", "BrandHosts.cmake")) as f:
        m = re.search(r"set\(" + var + r'\s+"([^"]+)"', f.read())
    return m.group(1) if m else None


@dataclass(frozen=True)
class Brand:
    """The funded brand as the build made it."""

    app_host: str
    domain: str
    display_name: str = "Talvern Funded"
    scheme: str = "talvernfunded"
    bundle_id: str = "com.talvernfunded.terminal"

    @property
    def www(self):
        return "www." + self.domain

    @property
    def hosts(self):
        """Every host the window may show: the primary host first."""
        return [self.app_host, self.domain, self.www]

    @property
    def app_url(self):
        return f"https://{self.app_host}/"

    @classmethod
    def from_build(cls, build_dir=None, app_host=None, domain=None):
        """Hosts given as parameters win, then the build tree's cache, then the source defaults."""
        cache = read_cache(build_dir or DEFAULT_BUILD_DIR)
        return cls(
            app_host or cache.get("ORVANE_FUNDED_APP_HOST") or _source_default("ORVANE_FUNDED_APP_HOST"),
            domain or cache.get("ORVANE_FUNDED_DOMAIN") or _source_default("ORVANE_FUNDED_DOMAIN"))


def client_path(build_dir=None):
    """The client executable: $ORVANE_CLIENT, else <build dir>/orvane-trader."""
    return os.path.abspath(os.environ.get("ORVANE_CLIENT") or
                           os.path.join(build_dir or DEFAULT_BUILD_DIR, "orvane-trader"))
