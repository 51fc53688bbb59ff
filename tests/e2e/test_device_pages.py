"""The storage and device pages of the real program on a desktop faked with
umockdev: the device library enumerates the fixture, the classes are expanded
with clicks on their buttons, the names are read back through the
accessibility interface, and each page is kept as a screenshot.  Also the
program without the device library, and with a library that finds no udev."""
import os
import shutil
import subprocess
import time
import unittest

import a11y
import harness
from harness import INFORMATION, Session, tab_center, wait_for

DESKTOP = os.path.join(harness.SOURCE_DIR, "devrin", "tests", "data", "desktop.umockdev")
NO_UDEV = os.path.join(harness.BUILD_DIR, "lib", "libdevrin_no_udev.so")

# Client coordinates of the main window.
STORAGE_TAB, DEVICE_TAB = 0, 2
# The tree: (29, 128), 464 x 287, inside a 2-pixel sunken edge.
TREE = (29, 128, 464, 287)


def desktop_listing():
    """(key, class name, device name) rows of devrin-list on the desktop."""
    out = subprocess.run(["umockdev-run", "-d", DESKTOP, "--",
                          os.path.join(harness.BUILD_DIR, "bin", "devrin-list")],
                         capture_output=True, check=True, timeout=60, text=True).stdout
    return [tuple(line.split("\t")) for line in out.splitlines() if line.count("\t") == 2]


def crop(s, x, y, w, h):
    return subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                           "-depth", "8", "rgb:-"], env=s.env(), capture_output=True,
                          timeout=30).stdout


def expand_buttons(s, origin):
    """Screen centres of the tree's plus buttons, top to bottom: the boxes
    drawn in the button column, found by their dark outline, whose sign has
    the upright stroke (a minus has none)."""
    x0, y0 = origin[0] + TREE[0] + 2, origin[1] + TREE[1] + 2
    width, height = 24, TREE[3] - 4
    image = crop(s, x0, y0, width, height)

    def dark(x, y):
        r, g, b = image[(y * width + x) * 3:(y * width + x) * 3 + 3]
        return r + g + b < 3 * 160

    buttons = []
    y = 0
    while y < height - 8:
        # A box: a run of at least 7 dark pixels across, and another 8 rows on.
        for x in range(0, width - 8):
            if all(dark(x + i, y) for i in range(7)) and all(dark(x + i, y + 8) for i in range(7)):
                if dark(x + 4, y + 2) or dark(x + 3, y + 2):
                    buttons.append((x0 + x + 4, y0 + y + 4))
                y += 8
                break
        y += 1
    return buttons


@harness.require_tools
class DevicePagesTest(unittest.TestCase):
    def setUp(self):
        if not shutil.which("umockdev-run"):
            self.skipTest("missing tools: umockdev-run")

    def open_information(self, s, wrapper=("umockdev-run", "-d", DESKTOP, "--"), **env):
        self.texts = a11y.Texts(s.session_bus)
        self.addCleanup(self.texts.close)
        env.update(a11y.PROGRAM_ENV)
        proc = s.start(wrapper=wrapper, **env)
        frame, *origin = s.open_advanced()
        time.sleep(0.3)
        s.click_at(origin[0] + INFORMATION[0], origin[1] + INFORMATION[1])
        time.sleep(0.3)
        return proc, origin

    def show_tab(self, s, origin, tab):
        x, y = tab_center(tab)
        s.click_at(origin[0] + x, origin[1] + y)
        time.sleep(0.5)

    def expand_all(self, s, origin, classes):
        """Clicks every class's plus button, the lowest first so that the
        rows above keep their places."""
        buttons = expand_buttons(s, origin)
        self.assertEqual(len(buttons), classes, buttons)
        for x, y in reversed(buttons):
            s.click_at(x, y)
            time.sleep(0.2)
        time.sleep(0.3)

    def test_both_pages_list_the_desktop_and_expand_by_clicks(self):
        rows = desktop_listing()
        storage_keys = ("DiskDrive", "CDROM", "FloppyDisk")
        storage = [r for r in rows if r[0] in storage_keys]
        devices = [r for r in rows if r[0] not in storage_keys]
        self.assertEqual(len(set(r[1] for r in storage)), 2, rows)
        self.assertGreaterEqual(len(set(r[1] for r in devices)), 8, rows)
        with Session() as s:
            proc, origin = self.open_information(s)
            artifacts = harness.artifacts_dir()
            # The button count tells which classes a page shows: the hidden
            # page's tree is still in the accessibility tree.
            for tab, listed, picture in ((STORAGE_TAB, storage, "storage_page"),
                                         (DEVICE_TAB, devices, "device_page")):
                self.show_tab(s, origin, tab)
                s.screenshot(os.path.join(artifacts, picture + "_collapsed.png"))
                classes = list(dict.fromkeys(r[1] for r in listed))
                self.expand_all(s, origin, len(classes))
                s.screenshot(os.path.join(artifacts, picture + ".png"))
                names = self.texts.names()
                for _, class_name, device in listed:
                    self.assertIn(class_name, names)
                    self.assertIn(device, names)
                # Once open, a class has no button left to open.
                self.assertEqual(expand_buttons(s, origin), [])
            self.assertIsNone(proc.poll(), s.log(proc))

    def test_no_udev_gives_two_empty_trees(self):
        with Session() as s:
            proc, origin = self.open_information(s, wrapper=(), LD_PRELOAD=NO_UDEV)
            for tab in (STORAGE_TAB, DEVICE_TAB):
                self.show_tab(s, origin, tab)
                self.assertEqual(expand_buttons(s, origin), [])
            s.screenshot(os.path.join(harness.artifacts_dir(), "device_page_empty.png"))
            self.assertIsNone(proc.poll(), s.log(proc))

    def test_missing_device_library_ends_with_255_and_a_message(self):
        with Session() as s:
            # The program with its sensor library but no device library.
            program = s.program_with_libraries("nodevices", ["libsenvik.so"])
            proc = s.start(program=program)
            box = s.wait_window("Corvane", timeout=15)
            wait_for(lambda: "Libary file DEVRIN.DLL not found!" in s.log(proc), 5, "stderr text")
            # The polls that the sensor pages started stay quiet behind the box.
            time.sleep(1.5)
            self.assertIsNone(proc.poll(), s.log(proc))
            self.assertEqual(s.tray_icons(), [])
            s.key(box, "Return")
            self.assertEqual(proc.wait(timeout=10), 255)
            self.assertEqual(s.log(proc).count("Libary file DEVRIN.DLL not found!"), 1)


if __name__ == "__main__":
    harness.main()
