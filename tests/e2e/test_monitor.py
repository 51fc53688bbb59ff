"""The monitoring cycle end to end: warning lines, the shutdown prompt and the
power-off request, with the simulated chip and a fake login1 on a private
system bus.  Nothing here can reach the machine's own logind: the harness
points DBUS_SYSTEM_BUS_ADDRESS at a missing socket, and the tests that need
login1 point it at the private bus their fake started.
"""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import harness
from harness import DEFAULT_SCENARIO, Session, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
FAKE_LOGIN1 = os.path.join(HERE, "fake_login1.py")

P12V_PROMPT = "+12V Voltage out of boundary,shutdown machine?"
CPU_PROMPT = "CPU Temperature is too high,shutdown machine?"


def scenario(**values):
    """The default healthy board with some channels changed."""
    lines = []
    for line in DEFAULT_SCENARIO.splitlines():
        key = line.split("=")[0].strip()
        if key in values:
            line = "%s = %s" % (key, values.pop(key))
        lines.append(line)
    lines += ["%s = %s" % kv for kv in values.items()]
    return "\n".join(lines) + "\n"


class FakeLogin1:
    """fake_login1.py on a private bus of its own; ended by its process id."""

    def __init__(self, *answer):
        self.dir = tempfile.mkdtemp(prefix="corvane-login1-")
        self.record = os.path.join(self.dir, "calls")
        self.proc = subprocess.Popen(
            ["/usr/bin/python3", FAKE_LOGIN1, "--private-bus", os.path.join(self.dir, "bus"),
             "--record", self.record] + list(answer),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        address_file = os.path.join(self.dir, "bus", "address")
        wait_for(lambda: os.path.exists(address_file), 15, "fake login1")
        with open(address_file) as f:
            self.address = f.read().strip()

    def calls(self):
        try:
            with open(self.record) as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        subprocess.run(["rm", "-rf", self.dir])


def count_trace(s, text):
    return sum(1 for line in s.trace.snapshot() if text in line)


def line_window(s, text, visible=True):
    found = s.windows(text.replace("+", "\\+").replace(".", "\\."), visible)
    return found[0] if found else None


PROMPT_TITLE = harness.PROMPT_TITLE


def prompt_window(s):
    found = s.windows(PROMPT_TITLE)
    return found[0] if found else None


def click_in(s, window, fx, fy):
    """Clicks at a fraction (fx, fy) of a window."""
    x, y, w, h = s.geometry(window)
    s.click_at(x + int(w * fx), y + int(h * fy))


# Button centres in dialog units over the dialog's 252 x 57.
YES_AT = ((7 + 17) / 252, (39 + 7) / 57)
NO_AT = ((211 + 17) / 252, (39 + 7) / 57)


@harness.require_tools
class MonitorTest(unittest.TestCase):
    def setUp(self):
        self.login1 = None

    def tearDown(self):
        if self.login1:
            self.login1.close()

    def start(self, s, *answer):
        self.login1 = FakeLogin1(*answer)
        # The sanitizer's dlopen does not honour the program's RUNPATH, so
        # the library folder is named as well; in a normal build the RUNPATH
        # finds the same folder.
        proc = s.start(DBUS_SYSTEM_BUS_ADDRESS=self.login1.address,
                       LD_LIBRARY_PATH=os.path.join(harness.BUILD_DIR, "lib"))
        s.wait_trace("CCorvaneApp::InitInstance()", timeout=15)
        return proc

    def test_over_voltage_scrolls_line_zero_and_no_reopens_the_prompt_yes_powers_off(self):
        with Session() as s:
            proc = self.start(s)
            s.wait_tray_icon(timeout=15)
            focus_before = s.x("xdotool", "getwindowfocus", check=False).strip()
            s.write_scenario(scenario(P12V="14.5"))

            s.wait_trace("WarningLine 0 shown")
            line = line_window(s, "+12V Voltage out of range")
            self.assertIsNotNone(line)
            x1, y1, w1, h1 = s.geometry(line)
            time.sleep(0.5)
            x2, y2, _, _ = s.geometry(line)
            self.assertEqual((y1, h1, y2), (0, 20, 0))
            self.assertLess(x2, x1, "the line moves left")
            self.assertGreater(x1 - x2, 8)
            self.assertEqual(s.x("xdotool", "getwindowfocus", check=False).strip(), focus_before,
                             "a warning line never takes the focus")

            s.wait_trace("ShutdownPrompt channel=0 <%s>" % P12V_PROMPT)
            prompt = s.wait_window(PROMPT_TITLE)
            px, py, pw, ph = s.geometry(prompt)
            self.assertEqual((px, py), (0, 0))
            self.assertEqual(s.x("xdotool", "getwindowfocus", check=False).strip(), focus_before,
                             "the prompt does not take the keyboard from the user's window")
            s.screenshot(os.path.join(harness.artifacts_dir(), "shutdown-prompt.png"))

            # NO closes it; the next voltage poll offers it again.
            click_in(s, prompt, *NO_AT)
            s.wait_trace("ShutdownPrompt NO")
            wait_for(lambda: count_trace(s, "ShutdownPrompt channel=0") >= 2, 5, "prompt again")
            self.assertEqual(self.login1.calls(), "")

            prompt = s.wait_window(PROMPT_TITLE)
            click_in(s, prompt, *YES_AT)
            proc.wait(timeout=10)
            self.assertEqual(proc.returncode, 255)
            self.assertEqual(self.login1.calls(), "PowerOff false\n")

    def test_refused_power_off_shows_the_reason_and_keeps_monitoring(self):
        with Session() as s:
            proc = self.start(s, "--refuse", "Interactive authentication required.")
            s.write_scenario(scenario(VCore="4.5"))
            s.wait_trace("ShutdownPrompt channel=5 <VCore Voltage out of boundary,shutdown machine?>")
            click_in(s, s.wait_window(PROMPT_TITLE), *YES_AT)
            s.wait_trace("PowerOff refused <Interactive authentication required.>")
            box = s.wait_window("Corvane")
            s.screenshot(os.path.join(harness.artifacts_dir(), "power-off-refused.png"))
            self.assertIsNone(proc.poll(), "Corvane keeps running")
            self.assertEqual(self.login1.calls(), "PowerOff false\n")
            self.assertIn("Interactive authentication required.", s.log())

            wait_for(lambda: count_trace(s, "ShutdownPrompt channel=5") >= 2, 5,
                     "the next poll offers it again")
            self.assertIsNone(proc.poll())
            s.key(box, "Return")

    def test_a_late_power_off_answer_never_stops_the_warning_line(self):
        with Session() as s:
            proc = self.start(s, "--delay", "3")
            s.wait_tray_icon(timeout=15)
            s.write_scenario(scenario(P12V="14.5"))
            s.wait_trace("WarningLine 0 shown")
            line = line_window(s, "+12V Voltage out of range")
            click_in(s, s.wait_window(PROMPT_TITLE), *YES_AT)
            s.wait_trace("PowerOff requested")
            wait_for(lambda: self.login1.calls() == "PowerOff false\n", 5, "the request")

            # logind holds its answer for 3 s; the line scrolls on meanwhile.
            x1 = s.geometry(line)[0]
            time.sleep(0.5)
            x2 = s.geometry(line)[0]
            self.assertIsNone(proc.poll(), "still waiting for logind")
            self.assertNotEqual(x1, x2, "the line moved during the wait")
            self.assertIsNone(prompt_window(s), "the answered prompt is gone")

            self.assertEqual(proc.wait(timeout=15), 255)
            self.assertEqual(self.login1.calls(), "PowerOff false\n")

    def test_cpu_temperature_prompt_only_above_the_bound(self):
        with Session() as s:
            self.start(s)
            s.write_scenario(scenario(CpuTemp="100.0"))
            s.wait_trace("WarningLine 6 shown")
            time.sleep(2.5)
            self.assertEqual(count_trace(s, "ShutdownPrompt channel="), 0)
            line = line_window(s, "CPU Temperature out of range")
            self.assertEqual(s.geometry(line)[1], 126)

            s.write_scenario(scenario(CpuTemp="100.5"))
            s.wait_trace("ShutdownPrompt channel=6 <%s>" % CPU_PROMPT)
            s.wait_window(PROMPT_TITLE)

    def test_two_lines_scroll_and_turning_them_off_hides_them(self):
        with Session() as s:
            self.start(s)
            icon = s.wait_tray_icon(timeout=15)
            s.write_scenario(scenario(P12V="13.0", ChassisFan="0"))
            s.wait_trace("WarningLine 0 shown")
            s.wait_trace("WarningLine 9 shown")
            time.sleep(3)  # let both lines come well into view
            s.screenshot(os.path.join(harness.artifacts_dir(), "warning-lines.png"))
            chassis = line_window(s, "Chassis Fan  Speed  out  of  range")
            self.assertEqual(s.geometry(chassis)[1], 9 * 21)
            # Red text on line 0, blue "not running" text on line 9.
            x0, y0, w0, _ = s.geometry(line_window(s, "+12V Voltage out of range"))
            x9, y9, w9, _ = s.geometry(chassis)
            self.assertTrue(self.has_colour(s, x0 + 34, y0 + 2, w0 - 34, 16, (255, 0, 0)))
            self.assertTrue(self.has_colour(s, x9 + 34, y9 + 2, w9 - 34, 16, (0, 0, 255)))

            # Tray menu, first item: "Show warning window".
            s.right_click(icon)
            time.sleep(0.5)
            s.x("xdotool", "key", "Down", "Return")
            s.wait_trace("warningLinesEnabled=0")
            wait_for(lambda: line_window(s, "+12V Voltage out of range") is None
                     and line_window(s, "Chassis Fan  Speed  out  of  range") is None,
                     1.0, "every line hidden")

    @staticmethod
    def has_colour(s, x, y, w, h, rgb):
        screen_w = 1024
        x = max(0, x)
        w = min(w, screen_w - x)
        if w <= 0:
            return False
        out = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                              "-depth", "8", "rgb:-"], env=s.env(), capture_output=True,
                             timeout=30).stdout
        pixels = {tuple(out[i:i + 3]) for i in range(0, len(out) - 2, 3)}
        return rgb in pixels


    @unittest.skipUnless(shutil.which("xrandr"), "xrandr is not installed")
    def test_a_line_starts_at_the_right_edge_of_a_screen_that_shrank(self):
        with Session(screen="1280x1024x24") as s:
            self.start(s)
            s.wait_tray_icon(timeout=15)
            # The lines were made for 1280 pixels; the screen becomes 1024 wide.
            for args in (["--newmode", "1024x768", "60", "1024", "1048", "1184", "1344",
                          "768", "771", "777", "806"],
                         ["--addmode", "screen", "1024x768"],
                         ["--output", "screen", "--mode", "1024x768"]):
                s.x("xrandr", *args)
            wait_for(lambda: "1024 x 768" in s.x("xdpyinfo", check=False)
                     or "Width: 1024" in s.x("xwininfo", "-root"), 5, "the smaller screen")
            time.sleep(0.5)
            s.write_scenario(scenario(P12V="13.2"))
            s.wait_trace("WarningLine 0 shown")
            line = line_window(s, "+12V Voltage out of range")
            x = s.geometry(line)[0]
            self.assertLessEqual(x, 1024, "the line enters at once, not from the old edge")
            self.assertGreater(x, 1024 - 200)


if __name__ == "__main__":
    harness.main()
