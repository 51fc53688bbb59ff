"""The side panel and the summary scene of the real program: drawn textured
and moving once the window is shown, the summary scene cut to its shape,
no OpenGL in a program that has only been in the tray, and the still
picture when no OpenGL context can be made."""
import os
import subprocess
import time
import unittest

import harness
from harness import Session, wait_for

# Client rectangles of the two scene views (the side panel's inside is one
# pixel in from its sunken edge).
SIDE = (517, 141, 97, 283)
SUMMARY = (26, 123, 468, 172)
# Mesa's drivers; the small dispatch libraries (libOpenGL, libEGL) come with
# Qt's GUI library and load nothing by themselves.
OPENGL_DRIVERS = ("libGLX_mesa", "libEGL_mesa", "_dri.so", "libgallium", "libLLVM")


def region(s, x, y, w, h):
    """RGB bytes of a screen rectangle."""
    return subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                           "-depth", "8", "rgb:-"], env=s.env(), capture_output=True,
                          timeout=30, check=True).stdout


def colours(data):
    return {data[i:i + 3] for i in range(0, len(data) - 2, 3)}


def picture_pixel(path, x, y):
    """RGB of one pixel of one of the program's pictures."""
    out = subprocess.run(["convert", path, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8",
                          "rgb:-"], capture_output=True, timeout=30, check=True).stdout
    return tuple(out[:3])


def card_pixels(data):
    """Pixels of the side scene's card, told from the blue background
    picture by the green of its texture."""
    return sum(1 for i in range(0, len(data) - 2, 3)
               if data[i + 1] > data[i] + 40 and data[i + 1] > data[i + 2] + 20)


def mesa_mapped(pid):
    with open("/proc/%d/maps" % pid) as f:
        maps = f.read()
    return [name for name in OPENGL_DRIVERS if name in maps]


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


@harness.require_tools
class ScenesTest(unittest.TestCase):
    def show_window(self, s, **env):
        s.start(**env)
        icon = s.wait_tray_icon(timeout=15)
        before = mesa_mapped(s.program.pid), rss_kib(s.program.pid)
        s.double_click(icon)
        frame = s.wait_window("Corvane")
        x, y = s.geometry(frame)[:2]
        return x, y, before

    def test_scenes_are_textured_and_move_only_after_the_window_is_shown(self):
        with Session() as s:
            # The tray's size is measured by bench/idle; here: no driver yet.
            x, y, (mapped, _) = self.show_window(s)
            self.assertEqual(mapped, [], "Mesa loaded while only in the tray")
            s.wait_trace("3D engine: OpenGL 3.3 core")
            views = {"side": SIDE, "summary": SUMMARY}
            first = {}
            # The first frames may take a moment while the renderer warms up.
            for name, (vx, vy, w, h) in views.items():
                def textured():
                    first[name] = region(s, x + vx, y + vy, w, h)
                    return len(colours(first[name])) > 50
                wait_for(textured, 20, "a textured %s scene" % name)
            time.sleep(0.5)
            for name, (vx, vy, w, h) in views.items():
                later = region(s, x + vx, y + vy, w, h)
                self.assertGreater(len(colours(later)), 50, name)
                self.assertNotEqual(first[name], later, "%s scene does not move" % name)
            self.assertTrue(mesa_mapped(s.program.pid))
            # Both meshes were read: one that is missing or unreadable is
            # traced.  The card is drawn: its green board shows in front of
            # the blue background (the gears are too small to tell apart
            # from the card's gold contacts).
            self.assertFalse([line for line in s.trace.snapshot() if "Mesh" in line])
            vx, vy, w, h = SIDE
            self.assertGreater(card_pixels(region(s, x + vx, y + vy, w, h)), 300, "no card")
            s.screenshot(os.path.join(harness.artifacts_dir(), "scenes.png"))

            # Outside the ten corners the page's picture shows: bottom left
            # corner of the scene, and the notch above the value box.
            picture = os.path.join(harness.SOURCE_DIR, "res", "bitmap", "160.png")
            for px, py in ((3, 160), (300, 2), (465, 168)):
                expected = picture_pixel(picture, px, py + 57)
                self.assertEqual(s.pixel(x + 26 + px, y + 123 + py), expected, (px, py))
            # Inside it the corridor does.
            self.assertNotEqual(s.pixel(x + 26 + 200, y + 123 + 100),
                                picture_pixel(picture, 200, 123 + 100 - 66))

    def test_exit_while_the_scenes_run_ends_cleanly(self):
        # The views release their GL objects and windows on the way out.
        with Session() as s:
            self.show_window(s)
            s.wait_trace("3D engine: OpenGL 3.3 core")
            time.sleep(1)
            icon = s.wait_tray_icon()
            s.right_click(icon)
            time.sleep(0.8)
            s.x("xdotool", "key", "Up", "Return")  # "Exit", the menu's last item
            self.assertEqual(s.program.wait(timeout=10), 0)
            s.wait_trace("CCorvaneApp::ExitInstance()")

    def test_without_a_working_driver_the_side_panel_shows_its_picture(self):
        # GLX is there, but no driver can be loaded: decided when the first
        # context is made, and the program goes on without its scenes.
        with Session() as s:
            x, y, _ = self.show_window(s, LIBGL_DRIVERS_PATH="/nonexistent/corvane-dri",
                                       GALLIUM_DRIVER="none", LIBGL_ALWAYS_SOFTWARE="1",
                                       QT_XCB_GL_INTEGRATION="xcb_glx")
            s.wait_trace("3D engine: none, still pictures")
            time.sleep(1)
            self.assertIsNone(s.program.poll())
            still = os.path.join(harness.SOURCE_DIR, "res", "bitmap", "202.png")
            for px, py in ((10, 10), (50, 150), (90, 280)):
                self.assertEqual(s.pixel(x + 517 + px, y + 141 + py),
                                 picture_pixel(still, px, py), (px, py))
            # No scene window: the page's picture where the corridor would be.
            picture = os.path.join(harness.SOURCE_DIR, "res", "bitmap", "160.png")
            self.assertEqual(s.pixel(x + 226, y + 223), picture_pixel(picture, 200, 157))
            s.screenshot(os.path.join(harness.artifacts_dir(), "scenes-no-engine.png"))


if __name__ == "__main__":
    harness.main()
