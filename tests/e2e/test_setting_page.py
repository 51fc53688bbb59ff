"""The setting page of the real program: spinners stepped with the mouse and
the keyboard, an interval changed, Apply, and the store, the voltage chart
and the limit evaluation following; the rows and boxes of three chips."""
import os
import sqlite3
import time
import unittest

import harness
from harness import Session, tab_center, wait_for

# The page font here is 7 pixels wide: B = 15 w + 55, C = 16 w + 147,
# D = C + 3 w + 92; nine channels on the W83627HF give rows of 24.
W = 7
B, C, D = 15 * W + 55, 16 * W + 147, 16 * W + 147 + 3 * W + 92
ROW = 24
SPINNER_W = 16
FAN_SLIDER = ((297 - 36 * W) // 2 + 24 + 32 * W, 123 + 2 * 22)
APPLY = (D + 5 + 17, 201 + 29)

# The +12V chart on the voltage page: its plot at (27, 235), 161 rows.
PLOT_X, PLOT_Y, PLOT_H = 27, 235, 161
RED = (255, 0, 0)
BLACK = (0, 0, 0)
GREY = (128, 128, 128)  # the value boxes' ground


def p12v_row(volts):
    return int(round((14000 - int(volts * 1000)) * PLOT_H / 4000.0))


def spinner_arrow(row, k, up):
    """The middle of a spinner's up or down arrow: row 0 upper, 1 lower."""
    x = (B if row == 0 else C) + 4 + SPINNER_W // 2
    top = 201 + ROW * k
    return x, top + (ROW - 1) // 4 + (0 if up else (ROW - 1) // 2)


def stored(s, name):
    db = sqlite3.connect(os.path.join(s.state_dir, "registry.db"))
    try:
        row = db.execute("SELECT data FROM registry_values WHERE name = ?", (name,)).fetchone()
    finally:
        db.close()
    return row[0] if row else None


@harness.require_tools
class SettingPageTest(unittest.TestCase):
    def open_setting_page(self, s):
        s.start()
        frame, x, y = s.open_advanced()
        time.sleep(0.5)
        s.click_at(x + tab_center(6)[0], y + tab_center(6)[1])
        time.sleep(1.0)
        return frame, x, y

    def test_stepped_limits_and_an_interval_reach_the_store_the_chart_and_the_evaluation(self):
        with Session() as s:
            frame, x, y = self.open_setting_page(s)
            s.screenshot(os.path.join(harness.artifacts_dir(), "setting-page-w83627hf.png"))
            self.assertEqual(stored(s, "+12V Upper limitation"), b"  12.8\0")

            # +12V upper 12.8 (position 28): three clicks down, then five
            # presses of the Down key on the spinner that took the focus.
            for _ in range(3):
                s.click_at(x + spinner_arrow(0, 0, False)[0], y + spinner_arrow(0, 0, False)[1])
                time.sleep(0.1)
            s.key(frame, "Down", "Down", "Down", "Down", "Down")
            # +12V lower 11.2 sits at position 11: one step down shows 11.0.
            s.click_at(x + spinner_arrow(1, 0, False)[0], y + spinner_arrow(1, 0, False)[1])
            # The fan speed interval to its end.
            s.click_at(x + FAN_SLIDER[0] + 140, y + FAN_SLIDER[1] + 10)
            s.key(frame, "End")
            time.sleep(0.3)
            # Nothing is written before Apply.
            self.assertEqual(stored(s, "+12V Upper limitation"), b"  12.8\0")
            self.assertEqual(stored(s, "Fan Speed monitoring intervals"), b"   1.0\0")
            s.screenshot(os.path.join(harness.artifacts_dir(), "setting-page-edited.png"))

            s.click_at(x + APPLY[0], y + APPLY[1])
            wait_for(lambda: stored(s, "+12V Upper limitation") == b"  12.0\0", 5,
                     "the new upper limit")
            self.assertEqual(stored(s, "+12V Lower limitation"), b"  11.0\0")
            self.assertEqual(stored(s, "Fan Speed monitoring intervals"), b"  60.0\0")

            # 12.096 V is now over the limit: its warning line comes up.
            s.wait_trace("WarningLine 0 shown")

            # The +12V chart's red band now reaches down to 12.0 V.
            s.click_at(x + tab_center(0)[0], y + tab_center(0)[1])
            probe = (x + PLOT_X + 120, y + PLOT_Y + p12v_row(12.1))
            wait_for(lambda: s.pixel(*probe) == RED, 5, "the red band above 12.0 V")
            self.assertNotEqual(s.pixel(x + PLOT_X + 120, y + PLOT_Y + p12v_row(11.9)), RED)
            s.screenshot(os.path.join(harness.artifacts_dir(), "voltage-page-after-apply.png"))
            self.assertIsNone(s.program.poll())

    def test_each_chip_gets_a_row_per_supported_channel_with_the_edited_boxes_only(self):
        # The supported channels of each chip in channel order: a fan has no
        # upper box, a temperature no lower one.
        chips = {
            "W83627HF": ["P12V", "N12V", "P5V", "P3V3", "VCore", "CpuTemp", "SysTemp", "CpuFan",
                         "ChassisFan"],
            "SMSC192": ["P12V", "P5V", "P3V3", "VCore", "CpuTemp", "SysTemp", "CpuFan",
                        "ChassisFan"],
            "ITE8705": ["P12V", "P5V", "P3V3", "VCore", "CpuTemp", "SysTemp"],
        }
        for chip, channels in chips.items():
            scenario = harness.DEFAULT_SCENARIO.replace("chip = W83627HF", "chip = " + chip)
            with Session(scenario=scenario) as s:
                _, x, y = self.open_setting_page(s)
                s.screenshot(os.path.join(harness.artifacts_dir(),
                                          "setting-page-%s.png" % chip.lower()))
                row_height = 225 // len(channels) - 1

                def box_shown(row, k):
                    """The grey inside a value box, clear of its edge and text."""
                    left = (B if row == 0 else C) + 4 + SPINNER_W
                    return s.pixel(x + left + 4, y + 201 + row_height * k + 3) == GREY

                for k, channel in enumerate(channels):
                    with self.subTest(chip=chip, channel=channel):
                        self.assertEqual(box_shown(0, k), not channel.endswith("Fan"))
                        self.assertEqual(box_shown(1, k), not channel.endswith("Temp"))
                # Nothing below the last row.
                self.assertFalse(box_shown(0, len(channels)) or box_shown(1, len(channels)))
                self.assertIsNone(s.program.poll())

if __name__ == "__main__":
    harness.main()
