"""The voltage, temperature and fan speed pages of the real program: a limit
line dragged with the mouse, readings from the scenario file reaching the
texts and the chart, and a screenshot of each page."""
import os
import sqlite3
import subprocess
import time
import unittest

import a11y
import harness
from harness import Session, tab_center, wait_for


# The +12V chart: 180 x 165 at (25, 233); its plot lies inside a 2-pixel edge.
PLOT_X, PLOT_Y, PLOT_H = 27, 235, 161
LEFT_UPPER_TEXT = (25, 211, 180, 20)
LEFT_VALUE_TEXT = (25, 191, 180, 20)


def p12v_row(volts):
    """The plot row of a +12V value: 10 to 14 V in millivolts over 161 rows."""
    units = int(volts * 1000)
    return int(round((14000 - units) * PLOT_H / 4000.0))


# The fan page's CPU fan chart: 165 high at (26, 233), 0 to 6000 rpm.
FAN_PLOT_X, FAN_PLOT_Y = 28, 235


def fan_row(rpm):
    return int(round((6000 - int(rpm)) * PLOT_H / 6000.0))


def stored(s, name):
    db = sqlite3.connect(os.path.join(s.state_dir, "registry.db"))
    try:
        row = db.execute("SELECT data FROM registry_values WHERE name = ?", (name,)).fetchone()
    finally:
        db.close()
    return row[0] if row else None


def crop(s, x, y, w, h):
    return subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                           "-depth", "8", "rgb:-"], env=s.env(), capture_output=True,
                          timeout=30).stdout


GREEN = (0, 255, 0)
RED = (255, 0, 0)
BLACK = (0, 0, 0)


@harness.require_tools
class SensorPagesTest(unittest.TestCase):
    def open_voltage_page(self, s, read_texts=False, **start_args):
        """Starts the program and shows the voltage page.  With `read_texts`
        the page's texts can be read through self.texts (AT-SPI); the
        accessibility bus must be up before the program starts, or it does
        not join it."""
        if read_texts:
            self.texts = a11y.Texts(s.session_bus)
            self.addCleanup(self.texts.close)
            start_args.update(a11y.PROGRAM_ENV)
        s.start(**start_args)
        frame, x, y = s.open_advanced()
        time.sleep(1.5)  # a poll or two
        return x, y

    def test_dragging_the_upper_line_writes_the_store_and_moves_the_text(self):
        with Session() as s:
            x, y = self.open_voltage_page(s, read_texts=True)
            self.assertEqual(stored(s, "+12V Upper limitation"), b"  12.8\0")
            self.assertIn("upper limit=12.800", self.texts.names())
            text_before = crop(s, x + LEFT_UPPER_TEXT[0], y + LEFT_UPPER_TEXT[1], *LEFT_UPPER_TEXT[2:])
            probe = (x + PLOT_X + 120, y + PLOT_Y + 30)
            self.assertEqual(s.pixel(*probe), RED)  # above 12.8 V (row 48)

            # Resting on the line brings up its hint in a small window of its own.
            grab_y = y + PLOT_Y + p12v_row(12.8) + 2
            s.x("xdotool", "mousemove", str(x + PLOT_X + 58), str(grab_y - 1))
            time.sleep(0.2)
            s.x("xdotool", "mousemove", str(x + PLOT_X + 60), str(grab_y))

            def hint_shown():
                out = s.x("xdotool", "search", "--onlyvisible", "--class", "corvane", check=False)
                sizes = [s.geometry(int(w))[2:] for w in out.split()]
                return any(150 < w < 400 and h <= 30 for w, h in sizes)
            wait_for(hint_shown, 5, "the line's hint")

            # Take the line by its third row and pull its top to row 20.
            s.press_at(x + PLOT_X + 60, grab_y)
            for row in range(p12v_row(12.8) + 2, 20 + 2 - 1, -4):
                s.x("xdotool", "mousemove", str(x + PLOT_X + 60), str(y + PLOT_Y + row))
                time.sleep(0.02)
            s.x("xdotool", "mousemove", str(x + PLOT_X + 60), str(y + PLOT_Y + 22))
            time.sleep(0.1)
            s.release()

            # Row 20 is 14000 - round(20 x 4000 / 161) = 13503 mV.
            wait_for(lambda: stored(s, "+12V Upper limitation") == b"  13.5\0", 5, "the new limit")
            self.assertEqual(stored(s, "+12V Lower limitation"), b"  11.2\0")
            time.sleep(0.3)
            self.assertEqual(s.pixel(*probe), BLACK)  # now below the upper limit
            self.assertEqual(s.pixel(x + PLOT_X + 120, y + PLOT_Y + 19), RED)
            self.assertNotEqual(crop(s, x + LEFT_UPPER_TEXT[0], y + LEFT_UPPER_TEXT[1],
                                     *LEFT_UPPER_TEXT[2:]), text_before)
            # The page's text says the dragged limit, to the millivolt.
            names = self.texts.names()
            self.assertIn("upper limit=13.503", names)
            self.assertNotIn("upper limit=12.800", names)
            self.assertIn("lower limit=11.200", names)
            s.screenshot(os.path.join(harness.artifacts_dir(), "voltage-page-dragged.png"))

            # Into the lower line's 20 rows: ignored, nothing written.
            s.press_at(x + PLOT_X + 60, y + PLOT_Y + 22)
            s.x("xdotool", "mousemove", str(x + PLOT_X + 60), str(y + PLOT_Y + 110))
            time.sleep(0.2)
            s.release()
            time.sleep(0.3)
            self.assertEqual(stored(s, "+12V Upper limitation"), b"  13.5\0")

    def test_a_limit_the_store_refuses_goes_back_with_one_message(self):
        harness.require("setpriv")
        with Session() as s:
            first = s.start()
            s.wait_tray_icon(timeout=15)
            s.stop_program(first)
            wait_for(lambda: not s.tray_icons(), 5, "the first run's icon to go")
            db = os.path.join(s.state_dir, "registry.db")
            os.chmod(db, 0o444)
            with open(db, "rb") as f:
                before = f.read()

            # Root ignores file modes; without that right the file is read-only.
            s.program = None
            x, y = self.open_voltage_page(s, read_texts=True, wrapper=[
                "setpriv", "--bounding-set=-dac_override,-dac_read_search,-fowner", "--"])
            probe = (x + PLOT_X + 120, y + PLOT_Y + 30)
            self.assertEqual(s.pixel(*probe), RED)
            grab_y = y + PLOT_Y + p12v_row(12.8) + 2
            s.press_at(x + PLOT_X + 60, grab_y)
            for row in range(p12v_row(12.8) + 2, 20 + 2 - 1, -4):
                s.x("xdotool", "mousemove", str(x + PLOT_X + 60), str(y + PLOT_Y + row))
                time.sleep(0.02)
            s.x("xdotool", "mousemove", str(x + PLOT_X + 60), str(y + PLOT_Y + 22))
            time.sleep(0.2)
            s.release()

            # One message, naming the file and the reason.
            wait_for(lambda: len(s.windows("Corvane")) == 2, 10, "the message")
            time.sleep(0.5)
            self.assertEqual(len(s.windows("Corvane")), 2, "one message for the whole drag")
            wait_for(lambda: "readonly" in s.log(), 5, "the reason on standard error")
            self.assertIn(db, s.log())
            # Line, band and text show the limit in force, which the store kept.
            self.assertEqual(s.pixel(*probe), RED)
            names = self.texts.names()
            self.assertIn("upper limit=12.800", names)
            self.assertNotIn("upper limit=13.503", names)
            self.assertTrue(any(db in n and "readonly" in n for n in names), names)
            with open(db, "rb") as f:
                self.assertEqual(f.read(), before)
            s.screenshot(os.path.join(harness.artifacts_dir(), "limit-not-saved.png"))
            self.assertIsNone(s.program.poll())

    def test_a_changed_reading_reaches_the_value_text_and_the_chart(self):
        with Session() as s:
            x, y = self.open_voltage_page(s)
            old_row = p12v_row(12.096)
            wait_for(lambda: s.pixel(x + PLOT_X, y + PLOT_Y + old_row) == GREEN, 5, "the old line")
            time.sleep(3)  # a few more samples on the old row
            value_before = crop(s, x + LEFT_VALUE_TEXT[0], y + LEFT_VALUE_TEXT[1], *LEFT_VALUE_TEXT[2:])

            s.write_scenario(harness.DEFAULT_SCENARIO.replace("P12V = 12.096", "P12V = 13.0"))
            new_row = p12v_row(13.0)
            wait_for(lambda: s.pixel(x + PLOT_X, y + PLOT_Y + new_row) == GREEN, 5, "the new line")
            self.assertNotEqual(crop(s, x + LEFT_VALUE_TEXT[0], y + LEFT_VALUE_TEXT[1],
                                     *LEFT_VALUE_TEXT[2:]), value_before)
            # The older samples stay on the old row further right.
            row = crop(s, x + PLOT_X, y + PLOT_Y + old_row, 12, 1)
            self.assertIn(bytes(GREEN), [row[i:i + 3] for i in range(0, len(row), 3)])
            s.screenshot(os.path.join(harness.artifacts_dir(), "voltage-page-13V.png"))

    def test_screenshots_of_the_three_pages(self):
        with Session() as s:
            x, y = self.open_voltage_page(s)
            shots = harness.artifacts_dir()
            s.screenshot(os.path.join(shots, "voltage-page.png"))
            for i, name in ((1, "temperature-page.png"), (2, "fan-speed-page.png")):
                s.click_at(x + tab_center(i)[0], y + tab_center(i)[1])
                time.sleep(1.5)
                s.screenshot(os.path.join(shots, name))
            # The fan page's CPU chart draws 4500 rpm in green (row 40 of 161),
            # newest at the left; the rows next to it are the bands' colours.
            row = y + FAN_PLOT_Y + fan_row(4500)
            wait_for(lambda: s.pixel(x + FAN_PLOT_X + 1, row) == GREEN, 5, "the fan's green line")
            self.assertNotEqual(s.pixel(x + FAN_PLOT_X + 1, row - 3), GREEN)
            self.assertNotEqual(s.pixel(x + FAN_PLOT_X + 1, row + 3), GREEN)
            self.assertIsNone(s.program.poll())


if __name__ == "__main__":
    harness.main()
