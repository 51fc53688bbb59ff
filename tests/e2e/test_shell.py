"""Start-up, single instance, tray, window and exit of the real program."""
import os
import shutil
import sqlite3
import subprocess
import time
import unittest

import harness
from harness import Session, wait_for


@harness.require_tools
class StartUpTest(unittest.TestCase):
    def test_starts_hidden_in_the_tray_and_shows_on_double_click(self):
        with Session() as s:
            proc = s.start()
            icon = s.wait_tray_icon(timeout=15)
            s.wait_trace("CCorvaneApp::InitInstance()")
            self.assertEqual(s.windows("Corvane"), [], "the window must start hidden")

            s.double_click(icon)
            frame = s.wait_window("Corvane")
            x, y, w, h = s.geometry(frame)
            self.assertEqual((w, h), (640, 480))
            s.screenshot(os.path.join(harness.artifacts_dir(), "basic-view.png"))
            self.assertIsNone(proc.poll())

    def test_trace_lines_come_in_start_up_order(self):
        with Session() as s:
            s.start()
            s.wait_trace("CCorvaneApp::InitInstance()", timeout=15)
            lines = [l for l in s.trace.snapshot()]
            self.assertTrue(all(l.endswith("\r\n") for l in lines))
            expected = [
                "CCorvaneApp::CCorvaneApp()\r\n", "singleInstance=1\r\n", "GetDesktopWindow\r\n",
                "LoadLibrary_SENVIK.DLL\r\n", "DRV_OpenDevFile\r\n", "DRV_Initial\r\n",
                "W83627HF\r\n", "BusInterface=1\r\n", "iobase=0x290\r\n", "b.ChipID=0x21\r\n",
                "ChipStr=<w83627hf-isa-0290>\r\n", "Index=<5>\r\n",
            ]
            self.assertEqual(lines[:len(expected)], expected)
            self.assertIn("CCorvaneApp::InitInstance()\r\n", lines[len(expected):])

    def test_first_start_writes_the_store(self):
        with Session() as s:
            s.start()
            s.wait_trace("CCorvaneApp::InitInstance()", timeout=15)
            s.wait_tray_icon()
            db = sqlite3.connect(os.path.join(s.state_dir, "registry.db"))
            rows = dict(db.execute("SELECT name, data FROM registry_values"))
            db.close()
            self.assertEqual(len(rows), 33)
            self.assertEqual(rows["Voltage monitoring intervals"], b"   1.0\0")
            self.assertEqual(rows["3.3V Lower limitation"], b"   3.0\0")
            self.assertEqual(rows["CPU fan Upper limitation"], b"6000.0\0")

    def test_second_start_exits_silently(self):
        with Session() as s:
            first = s.start()
            s.wait_tray_icon(timeout=15)
            second = s.start()
            self.assertEqual(second.wait(timeout=15), 0)
            time.sleep(0.5)
            self.assertEqual(len(s.tray_icons()), 1)
            self.assertNotIn("corvane:", s.log(second))
            self.assertIsNone(first.poll())

    def test_exit_from_the_tray_menu_removes_the_icon_and_ends_with_0(self):
        with Session() as s:
            proc = s.start()
            icon = s.wait_tray_icon(timeout=15)
            s.right_click(icon)
            time.sleep(0.8)
            # The menu opens with nothing selected; Up selects its last item, "Exit".
            s.x("xdotool", "key", "Up", "Return")
            self.assertEqual(proc.wait(timeout=10), 0)
            wait_for(lambda: not s.tray_icons(), 5, "the icon to go")
            s.wait_trace("CCorvaneApp::ExitInstance()")

    def test_missing_sensor_library_ends_with_255_and_a_message(self):
        with Session() as s:
            # A program folder with no library folder beside it.
            bin_dir = os.path.join(s.tmp, "alone", "bin")
            os.makedirs(bin_dir)
            program = os.path.join(bin_dir, "corvane")
            shutil.copy(harness.CORVANE, program)
            proc = s.start(program=program)
            box = s.wait_window("Corvane", timeout=15)
            wait_for(lambda: "Libary file SENVIK.DLL not found!" in s.log(proc), 5, "stderr text")
            s.key(box, "Return")
            self.assertEqual(proc.wait(timeout=10), 255)
            self.assertEqual(s.log(proc).count("Libary file SENVIK.DLL not found!"), 1)

    def test_library_without_an_entry_point_is_refused_by_name(self):
        with Session() as s:
            program = s.program_with_libraries(
                "partial", [os.path.join(harness.BUILD_DIR, "test-libs", "partial", "libsenvik.so")])
            proc = s.start(program=program)
            box = s.wait_window("Corvane", timeout=15)
            wait_for(lambda: "DRV_PWRFanSpeed" in s.log(proc), 5, "stderr text")
            s.key(box, "Return")
            self.assertEqual(proc.wait(timeout=10), 255)
            self.assertNotIn("DRV_OpenDevFile\r\n", "".join(s.trace.snapshot()))

    def test_starts_on_a_256_colour_display(self):
        with Session(tray=False, screen="1024x768x8") as s:
            proc = s.start()
            s.wait_trace("CCorvaneApp::InitInstance()", timeout=15)
            time.sleep(0.5)
            self.assertIsNone(proc.poll(), s.log(proc))
            self.assertNotIn("256 colors", s.log(proc))

    def test_damaged_store_is_fatal_and_left_as_it_was(self):
        with Session() as s:
            path = os.path.join(s.state_dir, "registry.db")
            garbage = b"this is not a database\n" * 100
            with open(path, "wb") as f:
                f.write(garbage)
            proc = s.start()
            box = s.wait_window("Corvane", timeout=15)
            wait_for(lambda: "registry.db" in s.log(proc), 5, "stderr text")
            s.key(box, "Return")
            self.assertEqual(proc.wait(timeout=10), 255)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), garbage)

    def test_store_locked_by_another_program_is_fatal_and_left_as_it_was(self):
        with Session() as s:
            first = s.start()
            s.wait_tray_icon(timeout=15)
            s.stop_program(first)
            path = os.path.join(s.state_dir, "registry.db")
            # Read before locking: closing any descriptor of the file would
            # drop this process's lock on it.
            with open(path, "rb") as f:
                before = f.read()
            holder = sqlite3.connect(path, isolation_level=None)
            try:
                holder.execute("BEGIN EXCLUSIVE")
                s.program = None
                proc = s.start()
                box = s.wait_window("Corvane", timeout=20)
                wait_for(lambda: "locked by another program" in s.log(proc), 5, "stderr text")
                self.assertIn(path, s.log(proc))
                self.assertNotIn("damaged", s.log(proc))
                s.key(box, "Return")
                self.assertEqual(proc.wait(timeout=10), 255)
            finally:
                holder.execute("ROLLBACK")
                holder.close()
            with open(path, "rb") as f:
                self.assertEqual(f.read(), before)

    def test_read_only_store_folder_is_fatal_with_a_clear_message(self):
        harness.require("setpriv")
        with Session() as s:
            folder = os.path.join(s.tmp, "read-only-state")
            os.makedirs(folder, mode=0o555)
            os.chmod(folder, 0o555)
            # Root ignores file modes; without that right the folder is read-only.
            proc = s.start(wrapper=["setpriv", "--bounding-set=-dac_override,-dac_read_search,-fowner",
                                    "--"], CORVANE_STATE_DIR=folder)
            box = s.wait_window("Corvane", timeout=15)
            wait_for(lambda: "Permission denied" in s.log(proc), 5, "stderr text")
            self.assertIn(folder, s.log(proc))
            s.key(box, "Return")
            self.assertEqual(proc.wait(timeout=10), 255)
            self.assertEqual(os.listdir(folder), [])

    def test_unsupported_chip_ends_with_255(self):
        with Session(scenario="chip = W83627HF\nP12V = not-a-number\n") as s:
            proc = s.start()
            box = s.wait_window("Corvane", timeout=15)
            wait_for(lambda: "Chipset not supported" in s.log(proc), 5, "stderr text")
            s.key(box, "Return")
            self.assertEqual(proc.wait(timeout=10), 255)

    @unittest.skipUnless(shutil.which("umockdev-run"), "umockdev is not installed")
    def test_no_sensor_chip_says_how_to_start_the_simulated_chip(self):
        with Session(scenario=None) as s:
            # An empty /sys: libsensors finds no chip at all.
            proc = s.start(wrapper=["umockdev-run", "--"], SENVIK_SIMULATE=None)
            box = s.wait_window("Corvane", timeout=15)
            wait_for(lambda: "Chipset not supported" in s.log(proc), 5, "stderr text")
            demo = os.path.realpath(os.path.join(harness.SOURCE_DIR, "res", "demo", "w83627hf.sim"))
            self.assertIn("SENVIK_SIMULATE=" + demo, s.log(proc))
            s.key(box, "Return")
            self.assertEqual(proc.wait(timeout=10), 255)


@harness.require_tools
class WindowTest(unittest.TestCase):
    def open_window(self, s):
        icon = s.wait_tray_icon(timeout=15)
        s.double_click(icon)
        frame = s.wait_window("Corvane")
        time.sleep(0.5)
        return s.geometry(frame)[:2]

    def test_advanced_groups_and_screenshots(self):
        with Session() as s:
            s.start()
            x, y = self.open_window(s)
            shots = harness.artifacts_dir()
            s.click_at(x + 566, y + 88)            # "Advanced"
            time.sleep(0.7)
            s.screenshot(os.path.join(shots, "advanced-monitoring.png"))
            # The Basic lamp is off and the Advanced lamp on.
            self.assertLess(s.pixel(x + 522, y + 28)[1], 100)
            self.assertGreater(s.pixel(x + 522, y + 68)[1], 200)
            s.click_at(x + 450, y + 48)            # "Information"
            time.sleep(0.7)
            s.screenshot(os.path.join(shots, "advanced-information.png"))
            self.assertGreater(s.pixel(x + 406, y + 28)[1], 200)
            self.assertLess(s.pixel(x + 26, y + 28)[1], 100)

    def test_help_opens_the_page_under_the_working_directory(self):
        """With the page under the working directory the desktop's opener
        gets it; without, the opener is not called and a message box names
        the page it looked for."""
        for page_there in (True, False):
            with self.subTest(page_there=page_there), Session() as s:
                path, record = s.fake_opener()
                work = os.path.join(s.tmp, "elsewhere")
                page = os.path.join(work, "Picture", "Kestra.HTML")
                os.makedirs(os.path.dirname(page))
                if page_there:
                    with open(page, "w") as f:
                        f.write("<html><body>Help</body></html>\n")
                s.start(cwd=work, PATH=path)
                x, y = self.open_window(s)
                s.click_at(x + 516 + 2, y + 100 + 2)   # a corner outside the ellipse: nothing
                time.sleep(0.5)
                self.assertFalse(os.path.exists(record))
                self.assertEqual(len(s.windows("Corvane")), 1)
                s.click_at(x + 566, y + 119)           # the middle of the Help button
                if page_there:
                    wait_for(lambda: os.path.exists(record), 10, "the opener to run")
                    with open(record) as f:
                        self.assertIn(page, f.read())
                    continue
                wait_for(lambda: len(s.windows("Corvane")) == 2, 10, "the message box")
                self.assertIn("The help page %s cannot be opened: there is no such file." % page,
                              s.log())
                time.sleep(1.0)
                self.assertFalse(os.path.exists(record))
                self.assertIsNone(s.program.poll())

    def test_close_hides_and_double_click_restores_at_the_same_place(self):
        with Session() as s:
            proc = s.start()
            x, y = self.open_window(s)
            frame = s.windows("Corvane")[0]
            s.close_window(frame)
            wait_for(lambda: not s.windows("Corvane"), 5, "the window to hide")
            self.assertIsNone(proc.poll())
            s.double_click(s.wait_tray_icon())
            frame = s.wait_window("Corvane")
            self.assertEqual(s.geometry(frame), (x, y, 640, 480))


# Connects to the instance socket, sends argv[1] and tells what came back:
# "closed" (end of stream or reset, nothing sent), "answered ..." or "open".
SOCKET_PROBE = r"""
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect("\0Talvex_Medora")
s.settimeout(5)
try:
    s.sendall(sys.argv[1].encode())
    data = s.recv(64)
    print("closed" if data == b"" else "answered %r" % data)
except (ConnectionResetError, BrokenPipeError):
    print("closed")
except socket.timeout:
    print("open")
"""


@harness.require_tools
class SecondStartTest(unittest.TestCase):
    def test_without_a_tray_host_the_window_shows_and_a_second_start_brings_it_back(self):
        with Session(tray=False) as s:
            first = s.start()
            frame = s.wait_window("Corvane", timeout=15)
            place = s.geometry(frame)
            self.assertEqual(place[2:], (640, 480))

            s.close_window(frame)
            wait_for(lambda: not s.windows("Corvane"), 5, "the window to hide")
            second = s.start()
            self.assertEqual(second.wait(timeout=15), 0)
            frame = s.wait_window("Corvane", timeout=5)
            self.assertEqual(s.geometry(frame), place)
            self.assertEqual(s.log(second), "")
            self.assertIsNone(first.poll())

            # The icon was made all the same and docks once a host is there.
            s.start_tray()
            s.wait_tray_icon(timeout=15)

    def test_with_a_tray_host_a_second_start_brings_the_hidden_window_up(self):
        with Session() as s:
            first = s.start()
            s.wait_tray_icon(timeout=15)
            self.assertEqual(s.windows("Corvane"), [])
            second = s.start()
            self.assertEqual(second.wait(timeout=15), 0)
            frame = s.wait_window("Corvane", timeout=5)
            self.assertEqual(s.geometry(frame)[2:], (640, 480))
            self.assertEqual(len(s.tray_icons()), 1)
            self.assertIsNone(first.poll())

    def test_the_instance_socket_takes_only_the_request_word_from_this_user(self):
        with Session() as s:
            proc = s.start()
            s.wait_tray_icon(timeout=15)

            def probe(text, *prefix):
                args = s.in_netns(list(prefix) + ["/usr/bin/python3", "-c", SOCKET_PROBE, text])
                done = subprocess.run(args, capture_output=True, text=True, timeout=30,
                                      env=s.env())
                return done.stdout.strip() or done.stderr.strip()

            # A silent peer is dropped too, after a short wait for its word.
            for text in ("HELLO", "show", "SHOX\n", ""):
                self.assertEqual(probe(text), "closed", text)
            if os.geteuid() == 0 and shutil.which("setpriv"):
                other = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
                self.assertEqual(probe("SHOW", *other), "closed", "another user")
            time.sleep(1)
            self.assertEqual(s.windows("Corvane"), [], "nothing but the request shows it")

            self.assertEqual(probe("SHOW"), "closed", "no answer to the request either")
            s.wait_window("Corvane", timeout=5)
            self.assertIsNone(proc.poll())


@harness.require_tools
class CloseAndRestoreTest(unittest.TestCase):
    def test_every_close_and_every_double_click_takes(self):
        with Session() as s:
            proc = s.start()
            icon = s.wait_tray_icon(timeout=15)
            place = None
            for cycle in range(20):
                # The first double-click comes right after the icon appears.
                s.double_click(icon)
                frame = s.wait_window("Corvane", timeout=5)
                if place is None:
                    place = s.geometry(frame)
                self.assertEqual(s.geometry(frame), place, "cycle %d" % cycle)
                s.close_window(frame)
                wait_for(lambda: not s.windows("Corvane"), 5, "close %d to take" % cycle)
            self.assertIsNone(proc.poll())

    def test_a_screen_that_shrinks_pulls_the_window_back_inside(self):
        with Session(tray=False, screen="1024x768x24") as s:
            s.start()
            frame = s.wait_window("Corvane", timeout=15)
            self.assertEqual(s.geometry(frame), (192, 144, 640, 480))
            s.set_screen_size(800, 600)
            wait_for(lambda: s.geometry(frame) == (160, 120, 640, 480), 5,
                     "the window inside 800 x 600 (at %r)" % (s.geometry(frame),))
            s.set_screen_size(1024, 768)
            time.sleep(0.5)
            self.assertEqual(s.geometry(frame), (160, 120, 640, 480), "inside: left alone")


@harness.require_tools
class WindowManagerTest(unittest.TestCase):
    def test_restore_lands_on_top_after_a_double_click_and_after_a_second_start(self):
        with Session(wm="openbox") as s:
            s.start()
            icon = s.wait_tray_icon(timeout=15)
            s.double_click(icon)
            frame = s.wait_window("Corvane")
            wait_for(lambda: s.top_window() == frame, 5, "the window on top")
            place = s.geometry(frame)

            def cover_it():
                s.close_window(frame)
                wait_for(lambda: not s.windows("Corvane"), 5, "the window to hide")
                s.x("xdotool", "windowactivate", "--sync", str(cover))
                wait_for(lambda: s.top_window() == cover, 5, "the cover on top")
                # The user works in the other window: the window manager now
                # refuses focus stealing by a request without a later user
                # timestamp.
                s.click_at(place[0] + 20, place[1] + 20)

            cover = s.cover_window(place[0] - 40, place[1] - 40, place[2] + 80, place[3] + 80)
            cover_it()
            s.double_click(icon)
            wait_for(lambda: s.top_window() == frame, 5,
                     "Corvane on top after the double-click (stacking %r)" % (s.stacking(),))
            wait_for(lambda: s.root_property("_NET_ACTIVE_WINDOW")[:1] == [frame], 5,
                     "Corvane active after the double-click")
            self.assertEqual(s.geometry(frame), place)
            s.screenshot(os.path.join(harness.artifacts_dir(), "restored-under-openbox.png"))

            cover_it()
            second = s.start()
            self.assertEqual(second.wait(timeout=15), 0)
            wait_for(lambda: s.top_window() == frame, 5,
                     "Corvane on top after a second start (stacking %r)" % (s.stacking(),))
            wait_for(lambda: s.root_property("_NET_ACTIVE_WINDOW")[:1] == [frame], 5,
                     "Corvane active after a second start")
            self.assertEqual(s.geometry(frame), place)


if __name__ == "__main__":
    harness.main()
