"""Corvane on the desktops people run, beyond the XEmbed tray of the other
tests: xfce4-panel with openbox on X11, and sway with Xwayland and waybar on
Wayland, both StatusNotifier hosts.  On each: the icon opens the window when
the host activates it, the alarm blinks it through NewIcon, the warning
lines keep below a top panel without taking the keyboard, and no key
answers the shutdown prompt's YES (a fake login1 on a private bus records
any power-off request; nothing reaches the machine's own).
"""
import os
import time
import unittest

import harness
from harness import PROMPT_TITLE, Session, wait_for
from test_monitor import YES_AT, FakeLogin1, click_in, count_trace, line_window, scenario

LINE_0 = "+12V Voltage out of range"
# The middle of the first icon of the test desktop's 26-pixel top panel.
XFCE_ICON = (12, 13)


@harness.require_tools
class DesktopTest(unittest.TestCase):
    def setUp(self):
        self.login1 = FakeLogin1()

    def tearDown(self):
        self.login1.close()

    def shot(self, s, name):
        s.screenshot(os.path.join(harness.artifacts_dir(), "%s-%s.png" % (s.desktop, name)))

    def run_desktop(self, desktop, **program_env):
        with Session(desktop=desktop) as s:
            proc = s.start(DBUS_SYSTEM_BUS_ADDRESS=self.login1.address,
                           LD_LIBRARY_PATH=os.path.join(harness.BUILD_DIR, "lib"), **program_env)
            s.wait_trace("CCorvaneApp::InitInstance()", timeout=15)
            item = s.wait_tray_item()
            self.check_activation(s, item)
            self.check_lines_and_blink(s)
            self.check_prompt_keys(s)
            if desktop == "xfce":
                self.check_lines_follow_the_panel(s)
            self.check_yes_by_mouse(s, proc)
            self.assertNotIn("QObject::", s.log(proc))
            self.assertNotIn("qt.", s.log(proc))

    def check_activation(self, s, item):
        # One Activate, as a click on the host sends, opens the window.
        s.activate_tray_item(item)
        frame = s.wait_window("Corvane")
        time.sleep(1)  # painted, for the picture
        self.shot(s, "window")
        # The desktop entry names this class, so the window is tied to it.
        d = s.open_x()
        try:
            wm_class = d.create_resource_object("window", frame).get_wm_class()
        finally:
            d.close()
        self.assertEqual(wm_class, ("corvane", "Corvane"))

        # Two Activates 80 ms apart, as xfce4-panel sends for a double-click,
        # leave it open.
        s.close_window(frame)
        wait_for(lambda: not s.windows("Corvane"), 5, "the window to hide")
        s.activate_tray_item(item, times=2)
        s.wait_window("Corvane")
        time.sleep(0.5)
        self.assertTrue(s.windows("Corvane"), "still open after the second activation")
        s.close_window(s.wait_window("Corvane"))
        wait_for(lambda: not s.windows("Corvane"), 5, "the window to hide")
        if s.desktop == "xfce":
            # The panel's own double-click on the icon, the first item of
            # the top panel's tray.
            s.click_at(*XFCE_ICON)
            s.x("xdotool", "click", "1")
            s.wait_window("Corvane")
            time.sleep(0.5)
            self.assertTrue(s.windows("Corvane"), "a double-click on the panel leaves it open")
            s.close_window(s.wait_window("Corvane"))
            wait_for(lambda: not s.windows("Corvane"), 5, "the window to hide")

    def user_window(self, s):
        """A window of another program that has the keyboard."""
        cover = s.cover_window(300, 300, 300, 200, name="Typing")
        if s.desktop != "sway":
            s.x("xdotool", "windowactivate", "--sync", str(cover), check=False)
        wait_for(lambda: s.focused_window() == str(cover), 5, "the user's window to have focus")
        return cover

    def check_lines_and_blink(self, s):
        cover = self.user_window(s)
        new_icons = s.watch_signals("NewIcon")
        s.write_scenario(scenario(P12V="13.0", CpuTemp="70.0"))
        s.wait_trace("WarningLine 0 shown")
        s.wait_trace("WarningLine 6 shown")
        # Below the top panel where the work area says so (xfce4-panel); at
        # the top of the screen where X11 clients cannot see the bar's zone
        # (a layer-shell bar under Xwayland).
        top = s.work_area()[1]
        if s.desktop == "xfce":
            self.assertGreater(top, 0, "the panel's strut is off the work area")
        line = line_window(s, LINE_0)
        x1, y1, _, h1 = s.geometry(line)
        self.assertEqual((y1, h1), (top, 20))
        self.assertEqual(s.geometry(line_window(s, "CPU Temperature out of range"))[1], top + 126)
        time.sleep(0.5)
        self.assertLess(s.geometry(line)[0], x1, "the line scrolls")
        # The alarm blinks the icon every 400 ms: each change is a NewIcon.
        wait_for(lambda: new_icons() >= 3, 5, "NewIcon signals of the blink")
        time.sleep(2)  # well into view for the picture
        self.shot(s, "warning-lines")
        self.assertEqual(s.focused_window(), str(cover), "no warning line takes the keyboard")

    def check_prompt_keys(self, s):
        s.write_scenario(scenario(P12V="14.5"))
        s.wait_trace("ShutdownPrompt channel=0")
        prompt = s.wait_window(PROMPT_TITLE)
        self.shot(s, "shutdown-prompt")
        if s.desktop != "sway":
            # On X11 the prompt leaves the keyboard where it was.
            self.assertEqual(s.focused_window(), str(s.windows("Typing")[0]))
        # Typed into whatever has the keyboard, then into the prompt itself.
        s.type_keys("Return", "space", "KP_Enter", "shift+Return")
        for key in ("Return", "KP_Enter", "space"):
            prompt = s.wait_window(PROMPT_TITLE)
            if s.desktop == "sway":
                s.x("swaymsg", '[title="^%s$"] focus' % PROMPT_TITLE, check=False)
            else:
                s.x("xdotool", "windowactivate", "--sync", str(prompt), check=False)
            wait_for(lambda: s.focused_window() == str(prompt), 5, "the prompt to have focus")
            answers = count_trace(s, "ShutdownPrompt NO")
            s.type_keys(key)
            # The focus starts on NO, so the key answers NO; the next poll
            # offers the prompt again.
            s.wait_trace("ShutdownPrompt NO")
            wait_for(lambda: count_trace(s, "ShutdownPrompt NO") > answers, 5, "NO by " + key)
        time.sleep(1)
        self.assertNotIn("PowerOff requested", "\n".join(s.trace.snapshot()))
        self.assertEqual(self.login1.calls(), "")

    def check_lines_follow_the_panel(self, s):
        line = line_window(s, LINE_0)
        top = s.geometry(line)[1]
        s.panel.terminate()
        s.panel.wait(timeout=10)
        wait_for(lambda: s.work_area()[1] == 0, 10, "the work area without the panel")
        wait_for(lambda: s.geometry(line)[1] == 0, 5, "the line at the new top (was %d)" % top)
        # And back below it when the panel comes again.
        s.start_tray()
        wait_for(lambda: s.geometry(line)[1] == top, 5, "the line below the panel again")

    def check_yes_by_mouse(self, s, proc):
        prompt = s.wait_window(PROMPT_TITLE)
        click_in(s, prompt, *YES_AT)
        self.assertEqual(proc.wait(timeout=15), 255)
        self.assertEqual(self.login1.calls(), "PowerOff false\n")

    def test_wayland_when_asked_for_without_a_tray_until_waybar_comes(self):
        with Session(desktop="sway", tray=False) as s:
            proc = s.start(QT_QPA_PLATFORM="wayland")
            s.wait_trace("No tray host", timeout=15)
            # No tray host: the window shows at once, as a Wayland window of
            # its own tied to the desktop entry, and nothing of it is on the
            # X server.
            wait_for(lambda: "org.corvane.Corvane" in s.x("swaymsg", "-t", "get_tree"), 10,
                     "the window under its app id")
            self.assertEqual(s.windows("Corvane"), [])
            # Once a StatusNotifier host comes, the icon shows in it.
            s.start_tray()
            s.activate_tray_item(s.wait_tray_item())
            # The lines go where the compositor puts them; the picture shows it.
            s.write_scenario(scenario(P12V="13.0", CpuTemp="70.0"))
            s.wait_trace("WarningLine 6 shown")
            time.sleep(1)
            self.shot(s, "wayland")
            self.assertEqual(s.log(proc), "", "only the program's own messages")

    def test_xfce4_panel_on_x11(self):
        self.run_desktop("xfce")

    def test_sway_with_waybar_through_xwayland(self):
        # The program chooses Xwayland itself in a Wayland session.
        self.run_desktop("sway", QT_QPA_PLATFORM=None)


if __name__ == "__main__":
    harness.main()
