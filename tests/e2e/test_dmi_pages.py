"""The memory module and DMI pages of the real program, on real firmware
tables that the kernel offers in a private mount namespace (dmi_tables.sh):
as root, who reads the whole table, and as a normal user, who sees only the
BIOS and board texts of /sys/class/dmi/id."""
import os
import shutil
import subprocess
import time
import unittest

import a11y
import harness
from harness import INFORMATION, Session, tab_center, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(HERE, "dmi_tables.sh")
DUMPS = os.path.join(harness.SOURCE_DIR, "tests", "data", "smbios")

OLD = "gigabyte-ga-ma74gmt-s2-award-2010"
MODERN = "lenovo-thinkpad-t480s-2019"

# Client coordinates of the main window.
MEMORY_TAB = 1
DMI_TAB = 3


def id_files(folder, fields):
    os.makedirs(folder, exist_ok=True)
    for name, value in fields.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(value + "\n")
    return folder


def can_mount():
    if os.geteuid() != 0 or not shutil.which("unshare") or not shutil.which("setpriv"):
        return False
    return subprocess.run(["unshare", "-m", "--propagation", "private", "true"],
                          capture_output=True).returncode == 0


@harness.require_tools
@unittest.skipUnless(can_mount(), "needs root and a mount namespace")
class DmiPagesTest(unittest.TestCase):
    def start(self, s, dump, who, read_texts):
        ids = id_files(os.path.join(s.tmp, "dmi-id"), {
            "bios_vendor": "Award Software International, Inc.",
            "bios_version": "F6",
            "bios_date": "05/04/2010",
            "board_vendor": "Gigabyte Technology Co., Ltd.",
            "board_name": "GA-MA74GMT-S2",
            "board_version": "x.x",
        })
        extra = {}
        if read_texts:
            if who == "user":
                # nobody may not join the session bus, which is root's: it
                # gets one open to every user, for its texts too.
                bus = s.open_bus()
                self.texts = a11y.Texts(None, a11y_address=bus)
                extra["DBUS_SESSION_BUS_ADDRESS"] = bus
            else:
                self.texts = a11y.Texts(s.session_bus)
            self.addCleanup(self.texts.close)
            extra.update(a11y.PROGRAM_ENV)
        if who == "user":
            # nobody must reach its own folders.
            for d in (s.tmp, s.runtime_dir, s.state_dir, s.home):
                os.chown(d, 65534, 65534)
        wrapper = ["unshare", "-m", "--propagation", "private", TABLES,
                   os.path.join(DUMPS, dump + ".bin"), ids, who]
        s.start(wrapper=wrapper, **extra)
        frame, x, y = s.open_advanced(icon_timeout=20)
        time.sleep(0.5)
        s.click_at(x + INFORMATION[0], y + INFORMATION[1])
        time.sleep(0.5)
        return x, y

    def show(self, s, origin, tab, shot):
        x, y = origin
        tx, ty = tab_center(tab)
        s.click_at(x + tx, y + ty)
        time.sleep(0.8)
        s.screenshot(os.path.join(harness.artifacts_dir(), shot))

    def expand_tree(self, s, origin):
        """Opens the six branches from the keyboard, from the last one up."""
        x, y = origin
        s.click_at(x + 29 + 100, y + 128 + 10)
        window = s.wait_window("Corvane")
        s.key(window, "End")
        for _ in range(6):
            s.key(window, "Right", "Up")
        time.sleep(0.3)

    def no_message_boxes(self, s):
        self.assertEqual(len(s.windows("Corvane")), 1)
        self.assertNotIn("corvane:", s.log())

    def test_old_table_as_root(self):
        with Session() as s:
            origin = self.start(s, OLD, "root", read_texts=True)
            self.show(s, origin, MEMORY_TAB, "memory-page-2010-root.png")
            names = self.texts.names()
            lines = [n for n in names if n.startswith("BANK")]
            self.assertEqual(len(lines), 4, names)
            self.assertEqual(lines[0][25:28], "YES")
            self.show(s, origin, DMI_TAB, "dmi-page-2010-root.png")
            names = self.texts.names()
            for branch in ("Bios", "Mother Board", "CPU", "Cache", "Port", "Slot"):
                self.assertIn(branch, names)
            self.expand_tree(s, origin)
            s.screenshot(os.path.join(harness.artifacts_dir(), "dmi-page-2010-root-open.png"))
            names = self.texts.names()
            self.assertIn("Vendor  :Award Software International, Inc.", names)
            self.assertTrue(any(n.startswith("L1 Cache :Size=") for n in names), names)
            self.assertTrue(any(n.startswith("PRIMARY IDE-") for n in names), names)
            # dmidecode: the first slot "PCI" is "In Use"; the longest name is
            # "PCI Express x16".
            self.assertIn("PCI" + "-" * 14 + ">Used", names)
            s.key(s.wait_window("Corvane"), "End")
            time.sleep(0.3)
            s.screenshot(os.path.join(harness.artifacts_dir(), "dmi-page-2010-root-end.png"))
            self.no_message_boxes(s)

    def test_modern_table_as_root(self):
        with Session() as s:
            origin = self.start(s, MODERN, "root", read_texts=True)
            self.show(s, origin, MEMORY_TAB, "memory-page-2019-root.png")
            names = self.texts.names()
            # dmidecode: ChannelA-DIMM0 in BANK 0, 8 GB DDR4 at 2400 MT/s;
            # ChannelB-DIMM0 in BANK 2, 16 GB.
            self.assertIn("BANK 0 ChannelA-DIMM0    YES    8192MB  2400MT/s DDR4      ", names)
            self.assertIn("BANK 2 ChannelB-DIMM0    YES    16384MB 2400MT/s DDR4      ", names)
            self.show(s, origin, DMI_TAB, "dmi-page-2019-root.png")
            self.expand_tree(s, origin)
            s.screenshot(os.path.join(harness.artifacts_dir(), "dmi-page-2019-root-open.png"))
            names = self.texts.names()
            self.assertIn("Vendor  :LENOVO", names)
            self.no_message_boxes(s)

    def test_normal_user_sees_bios_and_board_without_a_message(self):
        with Session() as s:
            origin = self.start(s, MODERN, "user", read_texts=True)
            self.show(s, origin, MEMORY_TAB, "memory-page-2019-user.png")
            self.show(s, origin, DMI_TAB, "dmi-page-2019-user.png")
            self.expand_tree(s, origin)
            s.screenshot(os.path.join(harness.artifacts_dir(), "dmi-page-2019-user-open.png"))
            names = self.texts.names()
            # What /sys/class/dmi/id tells every user, and no more.
            for line in ("Vendor  :Award Software International, Inc.", "Version :F6",
                         "Date    :05/04/2010", "Manufacturer :Gigabyte Technology Co., Ltd.",
                         "     Product :GA-MA74GMT-S2", "     Version :x.x"):
                self.assertIn(line, names)
            self.assertIsNone(s.program.poll())
            self.no_message_boxes(s)

    def test_library_messages_while_the_frame_is_built(self):
        """Each page's read shows the library's message in a box of its own;
        the frame's timers wait until it is whole, so the sensor polls that
        would otherwise run under the box's event loop cannot reach it."""
        with Session() as s:
            ids = id_files(os.path.join(s.tmp, "dmi-id"), {"bios_vendor": "Award"})
            s.start(wrapper=["unshare", "-m", "--propagation", "private", TABLES,
                             os.path.join(DUMPS, OLD + ".bin"), ids, "broken"])
            for _ in range(2):  # the memory page's read, then the DMI page's
                wait_for(lambda: s.windows("Error"), 15, "the library's message")
                time.sleep(2.5)  # past two voltage polls
                self.assertIsNone(s.program.poll(), s.log())
                box = s.windows("Error")[0]
                s.key(box, "Return")
                wait_for(lambda: box not in s.windows("Error"), 5, "the box to close")
            s.wait_tray_icon(timeout=15)
            self.assertIsNone(s.program.poll())
            self.assertEqual(s.log().count("corvane: Failure: resource conflicts."), 2, s.log())


@harness.require_tools
class MissingDmiLibraryTest(unittest.TestCase):
    def test_missing_library_ends_with_255_and_a_message(self):
        with Session() as s:
            # The sensor and device libraries beside the program, the DMI library not.
            program = s.program_with_libraries("no-tabulo", ["libsenvik.so", "libdevrin.so"])
            proc = s.start(program=program)
            wait_for(lambda: "Libary file TABULO.DLL not found!" in s.log(proc), 15, "stderr text")
            box = s.wait_window("Corvane", timeout=15)
            s.key(box, "Return")
            self.assertEqual(proc.wait(timeout=10), 255)
            self.assertEqual(s.log(proc).count("Libary file TABULO.DLL not found!"), 1)

    def test_library_without_an_entry_point_is_refused_by_name(self):
        with Session() as s:
            partial = os.path.join(harness.BUILD_DIR, "test-libs", "partial-tabulo", "libtabulo.so")
            program = s.program_with_libraries("partial",
                                               ["libsenvik.so", "libdevrin.so", partial])
            proc = s.start(program=program)
            text = "Libary file TABULO.DLL has no entry point DMI_BiosVendor!"
            wait_for(lambda: text in s.log(proc), 15, "stderr text")
            box = s.wait_window("Corvane", timeout=15)
            s.key(box, "Return")
            self.assertEqual(proc.wait(timeout=10), 255)


if __name__ == "__main__":
    harness.main()
