"""Downloads: only from the brand page's own frame after the user acted, always through the save
dialog, never replacing or removing a file the user did not choose to replace."""

import os
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Response, Upgrade, holds_for, pages, wait_until  # noqa: E402
from harness.testing import HarnessTestCase, main  # noqa: E402

BRAND_COLOR = "#2f6b4a"
MINE = b"the user's own tax return\n"
BODY = b"downloaded bytes\n" * 64
DIALOG_TITLE = "Save File"
BAR_COLOR = (0x15, 0x20, 0x2e)


def attachment(name, body=BODY):
    return Response(200, body, content_type="application/octet-stream",
                    headers={"Content-Disposition": f'attachment; filename="{name}"'})


def stalled_attachment(name, sent, declared, released):
    """Announces `declared` bytes, sends `sent` of them, then holds the connection open and
    silent until `released` is set: a transfer caught half-way."""
    def run(request, connection):
        head = (f"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                f'Content-Disposition: attachment; filename="{name}"\r\n'
                f"Content-Length: {declared}\r\nCache-Control: no-store\r\n\r\n").encode()
        connection.sendall(head + b"y" * sent)
        released.wait(120)
    return Upgrade(run)


class Downloads(HarnessTestCase):
    def setUp(self):
        self.s = self.session()
        self.downloads = os.path.join(self.s.home.home, "Downloads")
        os.makedirs(self.downloads)
        # As a desktop session sets it up: the download folder is ~/Downloads.
        with open(os.path.join(self.s.home.config, "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
        self.mine = os.path.join(self.downloads, "tax-2024.pdf")
        with open(self.mine, "wb") as f:
            f.write(MINE)

    def folder(self):
        """What the download folder holds: name → bytes."""
        out = {}
        for name in sorted(os.listdir(self.downloads)):
            try:
                with open(os.path.join(self.downloads, name), "rb") as f:
                    out[name] = f.read()
            except FileNotFoundError:
                pass  # a partial file removed between the listing and the read
        return out

    def open_brand_page(self, html):
        self.s.server.page("/case", html, host=self.brand.app_host)
        proc, win = self.launch(self.s, f"{self.brand.scheme}://case")
        self.wait_showing(win, BRAND_COLOR)
        return proc, win

    def dialogs(self, proc):
        return self.display.find_windows(pid=proc.pid, title=DIALOG_TITLE)

    def test_iframe_and_unprompted_downloads_write_and_delete_nothing(self):
        s = self.s
        for name in ("tax-2024.pdf", "driveby.sh"):
            s.server.route(f"/get/{name}", attachment(name), host="offbrand.example")
        s.server.route("/self/tax-2024.pdf", attachment("tax-2024.pdf"), host=self.brand.app_host)
        frames = "".join(
            f'<iframe src="https://offbrand.example/get/{n}" width="50" height="50"></iframe>'
            for n in ("tax-2024.pdf", "driveby.sh", "tax-2024.pdf"))
        # The page's own frame also asks for a download at once, with no user action.
        script = "setTimeout(()=>{location.href='/self/tax-2024.pdf'},200);"
        proc, win = self.open_brand_page(pages.page("hostile", BRAND_COLOR, body=frames,
                                                    script=script))
        s.server.wait_for_path("/get/driveby.sh", host="offbrand.example")
        s.server.wait_for_path("/self/tax-2024.pdf", host=self.brand.app_host)
        self.assertTrue(s.server.no_new_requests(1.5))
        self.assertEqual(self.folder(), {"tax-2024.pdf": MINE})
        self.assertEqual(self.dialogs(proc), [])
        self.wait_showing(win, BRAND_COLOR, timeout=1)

    def click_for_the_dialog(self, proc, win, path):
        """Clicks the page's link to `path`; the save dialog, once it is up."""
        win.click_center()
        # Two waits, so a failure says which half went missing; generous, for a loaded machine.
        self.s.server.wait_for_path(path, host=self.brand.app_host, timeout=20)
        return wait_until(lambda: (d := self.dialogs(proc)) and d[0], 30, "the save dialog")

    def start_download_by_click(self, name, body=BODY):
        self.s.server.route(f"/files/{name}", attachment(name, body), host=self.brand.app_host)
        proc, win = self.open_brand_page(pages.link_page(f"/files/{name}", BRAND_COLOR,
                                                         target=None))
        return proc, win, self.click_for_the_dialog(proc, win, f"/files/{name}")

    def test_a_clicked_download_asks_and_is_saved_whole(self):
        proc, win, dialog = self.start_download_by_click("report.csv")
        dialog.key("Return")
        wait_until(lambda: "report.csv" in self.folder(), 15, "report.csv to be saved")
        wait_until(lambda: self.folder() == {"tax-2024.pdf": MINE, "report.csv": BODY}, 10,
                   "the folder to hold the two files and nothing else")
        self.assertEqual(self.dialogs(proc), [])
        # The outcome shows in a bar across the bottom of the window, over the page.
        def bar_box():
            image = win.capture_or_none()
            boxes = image.regions(BAR_COLOR, 2000) if image else []
            return boxes[0] if boxes else None
        bar = wait_until(bar_box, 5, "the download bar")
        win.screenshot(self.artifact("saved.png"))
        g = win.geometry()
        self.assertEqual((bar[0], bar[2]), (0, g.width), bar)
        self.assertEqual(bar[1] + bar[3], g.height, bar)
        self.wait_showing(win, BRAND_COLOR, timeout=5)

    def test_a_clicked_download_the_server_is_slow_to_answer_still_asks(self):
        # A report the server takes a while to prepare: the click started that navigation, so it
        # is still the user's download when the answer comes, however long after the click.
        def slow(_request):
            time.sleep(12)
            return attachment("statement.csv")
        self.s.server.route("/files/statement.csv", slow, host=self.brand.app_host)
        proc, win = self.open_brand_page(pages.link_page("/files/statement.csv", BRAND_COLOR,
                                                         target=None))
        dialog = self.click_for_the_dialog(proc, win, "/files/statement.csv")
        dialog.key("Return")
        wait_until(lambda: self.folder().get("statement.csv") == BODY, 15, "statement.csv")

    def test_a_long_name_is_shortened_and_keeps_its_extension(self):
        name = "a" * 300 + ".pdf"
        proc, win, dialog = self.start_download_by_click(name)
        dialog.key("Return")
        wait_until(lambda: len(self.folder()) == 2 and
                   holds_for(lambda: not any(n.endswith(".part") for n in self.folder()), 0.5),
                   15, "the download to be saved")
        saved = [n for n in self.folder() if n != "tax-2024.pdf"]
        self.assertEqual(len(saved), 1, saved)
        self.assertTrue(saved[0].endswith(".pdf"), saved[0])
        self.assertTrue(saved[0].startswith("aaaa"), saved[0])
        self.assertLessEqual(len(saved[0].encode()), 200)
        self.assertEqual(self.folder()[saved[0]], BODY)

    def test_a_download_link_of_the_page_asks_too(self):
        s = self.s
        s.server.route("/files/export.csv", Response(200, b"a,b\n1,2\n", content_type="text/csv"),
                       host=self.brand.app_host)
        html = pages.page("exports", BRAND_COLOR, body=(
            '<a href="/files/export.csv" download style="position:fixed;left:0;top:0;'
            'width:100%;height:100%;display:block"></a>'))
        proc, win = self.open_brand_page(html)
        win.click_center()
        dialog = wait_until(lambda: (d := self.dialogs(proc)) and d[0], 30, "the save dialog")
        dialog.key("Return")
        wait_until(lambda: self.folder() == {"tax-2024.pdf": MINE, "export.csv": b"a,b\n1,2\n"},
                   15, "export.csv to be saved beside the other file")

    def test_a_download_cut_off_half_way_leaves_nothing(self):
        s = self.s
        cut = attachment("half.bin", b"x" * 4096)
        cut.declared_length = 1 << 20
        s.server.route("/files/half.bin", cut, host=self.brand.app_host)
        proc, win = self.open_brand_page(pages.link_page("/files/half.bin", BRAND_COLOR,
                                                         target=None))
        win.click_center()
        dialog = wait_until(lambda: (d := self.dialogs(proc)) and d[0], 30, "the save dialog")
        dialog.key("Return")
        wait_until(lambda: not self.dialogs(proc), 10, "the dialog to close")
        # The partial file exists while the transfer runs; once the cut is noticed it goes, and
        # the folder then stays as the user had it.
        wait_until(lambda: holds_for(lambda: self.folder() == {"tax-2024.pdf": MINE}, 2.0), 20,
                   "the folder to hold only the user's file again")

    def start_stalled_download(self, sent):
        """A click on a download whose server sends `sent` bytes and then holds; the save
        dialog, once it is up."""
        released = threading.Event()
        self.addCleanup(released.set)
        self.s.server.route("/files/big.bin",
                            stalled_attachment("big.bin", sent, 8 << 20, released),
                            host=self.brand.app_host)
        proc, win = self.open_brand_page(pages.link_page("/files/big.bin", BRAND_COLOR,
                                                         target=None))
        return proc, win, self.click_for_the_dialog(proc, win, "/files/big.bin")

    @staticmethod
    def kill_network_process(proc):
        for pid in wait_until(lambda: proc.helpers("WebKitNetworkPr"), 10, "the network process"):
            os.kill(pid, signal.SIGKILL)

    def test_a_download_whose_network_process_dies_leaves_nothing(self):
        s = self.s
        proc, win, dialog = self.start_stalled_download(256 * 1024)
        dialog.key("Return")
        wait_until(lambda: any(n != "tax-2024.pdf" for n in self.folder()), 15,
                   "the partial file to appear")
        self.kill_network_process(proc)
        # The transfer cannot go on without the process that held it: the partial files go and
        # the folder stays as the user had it, while the client keeps running.
        wait_until(lambda: holds_for(lambda: self.folder() == {"tax-2024.pdf": MINE}, 2.0), 45,
                   "the folder to hold only the user's file again")
        self.assertTrue(proc.running())
        win.screenshot(self.artifact("network-process-ended.png"))
        # The bar says the download failed and then goes, rather than showing progress for good.
        wait_until(lambda: (image := win.capture_or_none()) and not image.regions(BAR_COLOR, 2000),
                   15, "the download bar to go")
        self.wait_showing(win, BRAND_COLOR, timeout=5)
        # The engine starts a new network process for the next download, which is saved whole.
        s.server.route("/files/big.bin", attachment("big.bin"), host=self.brand.app_host)
        win.click_center()
        dialog = wait_until(lambda: (d := self.dialogs(proc)) and d[0], 30, "the save dialog")
        dialog.key("Return")
        wait_until(lambda: self.folder() == {"tax-2024.pdf": MINE, "big.bin": BODY}, 15,
                   "the second download to be saved")
        # The lost transfer is not handed back to the engine on the way out.
        win.close()
        self.assertEqual(proc.wait(10), 0, proc.stderr)

    def test_a_download_whose_network_process_dies_during_the_dialog_says_so(self):
        proc, win, _ = self.start_stalled_download(64 * 1024)
        self.kill_network_process(proc)
        # The dialog goes (there is nothing left to save) and the bar says the download failed.
        wait_until(lambda: not self.dialogs(proc), 10, "the dialog to close")
        wait_until(lambda: (image := win.capture_or_none()) and image.regions(BAR_COLOR, 2000),
                   5, "the download bar")
        win.screenshot(self.artifact("lost-during-dialog.png"))
        self.assertEqual(self.folder(), {"tax-2024.pdf": MINE})
        win.close()
        self.assertEqual(proc.wait(10), 0, proc.stderr)

    def test_cancelling_the_dialog_leaves_everything_as_it_was(self):
        proc, win, dialog = self.start_download_by_click("tax-2024.pdf")
        dialog.key("Escape")
        wait_until(lambda: not self.dialogs(proc), 10, "the dialog to close")
        self.assertTrue(self.s.server.no_new_requests(1.0))
        self.assertEqual(self.folder(), {"tax-2024.pdf": MINE})

    def test_an_existing_file_is_replaced_only_when_the_user_confirms(self):
        proc, win, dialog = self.start_download_by_click("tax-2024.pdf")
        dialog.key("Return")  # the chooser: this name
        confirm = wait_until(lambda: next((w for w in self.display.find_windows(pid=proc.pid)
                                           if w != win and w != dialog), None), 10,
                             "the confirmation to replace the existing file")
        self.assertEqual(self.folder(), {"tax-2024.pdf": MINE})
        confirm.key("Return")  # "Replace"
        wait_until(lambda: self.folder() == {"tax-2024.pdf": BODY}, 15,
                   "the chosen file to be replaced by the download")


if __name__ == "__main__":
    main()
