"""A deep link given at launch decides the first page the client asks for."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.testing import HarnessTestCase, main  # noqa: E402

# (launch arguments, the first path the brand's host is asked for)
CASES = [
    (["talvernfunded://section/item?tab=2"], "/section/item?tab=2&desktop=1"),
    (["TALVERNFUNDED://Section/Item-1#top"], "/Section/Item-1?desktop=1"),
    # Refused: the start page runs, so the first request is its check.
    (["talvernfunded://section/item%201"], "/"),
    (["norvue://section"], "/"),
    (["https://app.talvernfunded.com/elsewhere"], "/"),
    # A launch carries at most one link: with two arguments neither is taken, even an
    # acceptable second one.
    (["talvernfunded://bad%20link", "talvernfunded://second/page"], "/"),
]


class LaunchLink(HarnessTestCase):
    def test_first_request(self):
        for args, first in CASES:
            with self.subTest(args=args):
                s = self.session()
                proc = s.client(*args)
                req = s.server.wait_for(lambda r: True, 30, "the client's first request")
                self.assertEqual((req.host, req.path), (self.brand.app_host, first))
                s.stop(proc)


if __name__ == "__main__":
    main()
