"""A brand page asking the page bridge for native operations: every one refused, nothing done."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import holds_for, pages, reports, wait_until  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

BRAND_COLOR = "#5a4a8a"

# (command, arguments): what a page might ask for, each with a visible effect if it went through.
COMMANDS = [
    ("window:minimize", None),
    ("window:set-title", {"title": "changed"}),
    ("deep-link:get-current", None),
    ("opener:open-url", {"url": "https://offbrand.example/bridge"}),
]


class Bridge(HarnessTestCase):
    def test_every_command_is_refused_and_the_window_unchanged(self):
        s = self.session()
        calls = json.dumps(COMMANDS)
        script = (f"Promise.allSettled({calls}.map(([c,a])=>window.__orvane_bridge__.invoke(c,a)))"
                  ".then(rs=>rs.map(r=>r.status==='rejected'?'rejected: '+r.reason.message:"
                  "'resolved: '+JSON.stringify(r.value)))")
        s.server.page("/bridge", pages.reporting_page("bridge", script, BRAND_COLOR),
                      host=self.brand.app_host)
        _, win = self.launch(s, f"{self.brand.scheme}://bridge")
        rep = wait_until(lambda: reports(s.server, "bridge"), 20, "the page's report")[0]
        self.assertEqual(rep["outcome"], "resolved", rep)
        outcomes = json.loads(rep["detail"])
        for (cmd, _), outcome in zip(COMMANDS, outcomes):
            self.assertRegex(outcome, r"^rejected: .*not allowed", cmd)
        self.assertTrue(holds_for(lambda: not win.hidden and win.maximized, 1.0), win.state())
        self.assertEqual(win.title, "Talvern Funded")
        self.assertEqual(s.recorder.entries(), [])
        self.wait_showing(win, BRAND_COLOR, timeout=1)


if __name__ == "__main__":
    main()
