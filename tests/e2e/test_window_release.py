"""The main window closed to the tray lets go of what only it needs (the
scenes' GL windows and contexts, the decoded art) once it has been hidden a
while, and comes back from the tray looking as it did: both scenes drawn
and moving, every page as it was."""
import subprocess
import time
import unittest

import harness
from harness import ADVANCED, INFORMATION, Session, tab_center, wait_for

SIDE = (517, 141, 97, 283)
SUMMARY = (26, 123, 468, 172)
PAGE_AREA = (20, 60, 480, 366)
BASIC = (566, 48)
MONITORING = (70, 48)
RELEASED = "MainFrame hidden: window resources released"


def region(s, x, y, w, h):
    """RGB bytes of a screen rectangle."""
    return subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                           "-depth", "8", "rgb:-"], env=s.env(), capture_output=True,
                          timeout=30, check=True).stdout


def colours(data):
    return {data[i:i + 3] for i in range(0, len(data) - 2, 3)}


def differing(a, b, w, skip=None):
    """How many pixels of two images of width `w` differ, leaving out the
    rectangle `skip` (x, y, w, h in the images' coordinates)."""
    count = 0
    for i in range(0, min(len(a), len(b)) - 2, 3):
        if a[i:i + 3] == b[i:i + 3]:
            continue
        if skip:
            px, py = (i // 3) % w, (i // 3) // w
            if skip[0] <= px < skip[0] + skip[2] and skip[1] <= py < skip[1] + skip[3]:
                continue
        count += 1
    return count + abs(len(a) - len(b)) // 3


def child_windows(s, window):
    """How many X windows lie below `window`: the scenes' GL windows are
    native children of the frame."""
    out = s.x("xwininfo", "-tree", "-id", str(window))
    return sum(1 for line in out.splitlines() if line.strip().startswith("0x"))


@harness.require_tools
class WindowReleaseTest(unittest.TestCase):
    def wait_scenes_drawn(self, s, x, y):
        for vx, vy, w, h in (SIDE, SUMMARY):
            wait_for(lambda: len(colours(region(s, x + vx, y + vy, w, h))) > 50, 20,
                     "a drawn scene at %d, %d" % (vx, vy))

    def assert_scenes_move(self, s, x, y):
        first = [region(s, x + vx, y + vy, w, h) for vx, vy, w, h in (SIDE, SUMMARY)]
        time.sleep(0.5)
        for (vx, vy, w, h), before in zip((SIDE, SUMMARY), first):
            later = region(s, x + vx, y + vy, w, h)
            self.assertGreater(len(colours(later)), 50, (vx, vy))
            self.assertNotEqual(before, later, "the scene at %d, %d does not move" % (vx, vy))

    def page_images(self, s, x, y):
        """Every page the window offers, by name: the page area as shown,
        with the summary scene left out (it moves)."""
        px, py, pw, ph = PAGE_AREA
        images = {}

        def shot(name):
            time.sleep(0.6)
            images[name] = region(s, x + px, y + py, pw, ph)

        shot("summary")
        s.click_at(x + ADVANCED[0], y + ADVANCED[1])
        for tab in range(7):
            tx, ty = tab_center(tab)
            s.click_at(x + tx, y + ty)
            shot("monitoring %d" % tab)
        s.click_at(x + INFORMATION[0], y + INFORMATION[1])
        for tab in range(4):
            tx, ty = tab_center(tab)
            s.click_at(x + tx, y + ty)
            shot("information %d" % tab)
        s.click_at(x + MONITORING[0], y + MONITORING[1])
        s.click_at(x + BASIC[0], y + BASIC[1])
        s.x("xdotool", "mousemove", "1000", "760")
        return images

    def test_hidden_window_releases_and_comes_back_whole(self):
        with Session() as s:
            s.start(CORVANE_RELEASE_DELAY_MS="300")
            icon = s.wait_tray_icon(timeout=15)
            s.double_click(icon)
            frame = s.wait_window("Corvane")
            x, y = s.geometry(frame)[:2]
            s.wait_trace("3D engine: OpenGL 3.3 core")
            self.wait_scenes_drawn(s, x, y)
            before = self.page_images(s, x, y)
            self.wait_scenes_drawn(s, x, y)
            with_scenes = child_windows(s, frame)

            s.close_window(frame)
            wait_for(lambda: not s.windows("Corvane"), 10, "the window to close")
            s.wait_trace(RELEASED, timeout=10)
            # The scenes' GL windows are gone, not just unmapped.
            self.assertLess(child_windows(s, frame), with_scenes)

            s.double_click(icon)
            frame = s.wait_window("Corvane")
            self.assertEqual(s.geometry(frame)[:2], (x, y))
            self.wait_scenes_drawn(s, x, y)
            self.assert_scenes_move(s, x, y)
            self.assertEqual(child_windows(s, frame), with_scenes)
            after = self.page_images(s, x, y)

            # A page differs from itself only where its figures move (the
            # CPU and memory figures, a chart's newest column): a page
            # without its backdrop or controls differs almost everywhere.
            sx, sy, sw, sh = SUMMARY
            scene = (sx - PAGE_AREA[0], sy - PAGE_AREA[1], sw, sh)
            area = PAGE_AREA[2] * PAGE_AREA[3]
            for name, image in before.items():
                changed = differing(image, after[name], PAGE_AREA[2],
                                    scene if name == "summary" else None)
                self.assertLess(changed, area // 20, "%s page: %d pixels changed" % (name, changed))

            # And again: each release lets go of what the show before made.
            released = sum(RELEASED in line for line in s.trace.snapshot())
            s.close_window(frame)
            wait_for(lambda: not s.windows("Corvane"), 10, "the window to close")
            wait_for(lambda: sum(RELEASED in line for line in s.trace.snapshot()) > released, 10,
                     "a second release")
            s.double_click(icon)
            frame = s.wait_window("Corvane")
            self.wait_scenes_drawn(s, x, y)
            self.assert_scenes_move(s, x, y)


if __name__ == "__main__":
    harness.main()
