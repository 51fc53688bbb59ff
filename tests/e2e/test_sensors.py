"""The program on the sensor library's two sources: the simulated chip and a
faked real board read through libsensors."""
import os
import sqlite3
import time
import unittest

import harness
from harness import Session

BOARD = os.path.join(harness.SOURCE_DIR, "senvik", "tests", "data", "k10temp-nct6775.umockdev")

# A healthy W83627HF board as its driver reports it: the voltages at the chip's
# pins, before the reference design's dividers (+12V 3.04 V -> 11.55 V, +5V
# 2.95 V -> 4.96 V, -12V 0.567 V -> -12.0 V, -5V 0.864 V -> -5.0 V).
W83627HF_BOARD = """\
P: /devices/platform/w83627hf.656
E: SUBSYSTEM=platform

P: /devices/platform/w83627hf.656/hwmon/hwmon0
E: SUBSYSTEM=hwmon
L: device=../../../w83627hf.656
A: name=w83627hf\\n
A: in0_input=1744\\n
A: in1_input=1760\\n
A: in2_input=3312\\n
A: in3_input=2950\\n
A: in4_input=3040\\n
A: in5_input=567\\n
A: in6_input=864\\n
A: in7_input=2976\\n
A: in8_input=3008\\n
A: temp1_input=33000\\n
A: temp2_input=45500\\n
A: fan1_input=2870\\n
A: fan2_input=4655\\n
"""


def modern_board_with_slow_fans():
    """The nct6775 board with both fans at 900 rpm, fan1_min 0 (no limit set)
    and a core-voltage window of its own."""
    with open(BOARD) as f:
        text = f.read()
    for old, new in (("A: fan1_input=812\\n\n", "A: fan1_input=900\\n\nA: fan1_min=0\\n\n"),
                     ("A: fan2_input=1275\\n\n", "A: fan2_input=900\\n\n"),
                     ("A: in0_input=1224\\n\n",
                      "A: in0_input=1224\\n\nA: in0_min=800\\n\nA: in0_max=1400\\n\n")):
        assert old in text, old
        text = text.replace(old, new)
    return text


def stored_values(s):
    db = sqlite3.connect(os.path.join(s.state_dir, "registry.db"))
    try:
        return dict(db.execute("SELECT name, data FROM registry_values"))
    finally:
        db.close()


@harness.require_tools
class SensorSourceTest(unittest.TestCase):
    def test_modern_board_runs_on_the_generic_row_without_absent_channels(self):
        harness.require("umockdev-run")
        with Session(scenario=None) as s:
            proc = s.start(wrapper=["umockdev-run", "-d", BOARD, "--"], SENVIK_SIMULATE=None)
            s.wait_trace("CCorvaneApp::InitInstance()", timeout=20)
            lines = "".join(s.trace.snapshot())
            self.assertIn("ChipStr=<nct6775-isa-0290>\r\n", lines)
            self.assertIn("b.ChipID=0x7fffffff\r\n", lines)
            self.assertIn("Index=<0>\r\n", lines)
            # The board carries no +12V, -12V and +5V inputs: they are taken out
            # of the evaluation right after the chip row is copied.  -5V is
            # unsupported on every chip already.
            for channel in (0, 1, 2):
                self.assertIn("Channel %d not present\r\n" % channel, lines)
            for channel in (4, 5, 6, 7, 8, 9):
                self.assertNotIn("Channel %d not present" % channel, lines)
            s.wait_tray_icon(timeout=15)
            self.assertIsNone(proc.poll(), s.log(proc))

    def start_on_board(self, s, description):
        path = os.path.join(s.tmp, "board.umockdev")
        with open(path, "w") as f:
            f.write(description)
        proc = s.start(wrapper=["umockdev-run", "-d", path, "--"], SENVIK_SIMULATE=None)
        s.wait_trace("CCorvaneApp::InitInstance()", timeout=20)
        return proc

    def assert_quiet(self, s, proc):
        """Several polls later: no warning line, no shutdown prompt, and the
        tray icon does not blink."""
        icon = s.wait_tray_icon(timeout=15)
        time.sleep(3)  # three polls of every category at the default interval
        lines = "".join(s.trace.snapshot())
        self.assertNotIn("WarningLine", lines)
        self.assertNotIn("ShutdownPrompt", lines)
        self.assertEqual(s.windows(harness.PROMPT_TITLE), [], "no shutdown prompt")
        images = set()
        for _ in range(4):
            images.add(s.window_image(icon))
            time.sleep(0.45)
        self.assertEqual(len(images), 1, "the tray icon must not blink")
        self.assertIsNone(proc.poll(), s.log(proc))

    def test_healthy_w83627hf_reads_its_rails_and_stays_quiet(self):
        harness.require("umockdev-run")
        with Session(scenario=None) as s:
            proc = self.start_on_board(s, W83627HF_BOARD)
            lines = "".join(s.trace.snapshot())
            self.assertIn("Index=<5>\r\n", lines)
            self.assertNotIn("not present", lines)
            self.assert_quiet(s, proc)

    def test_modern_board_with_slow_fans_stays_quiet_and_keeps_the_chips_limits(self):
        harness.require("umockdev-run")
        with Session(scenario=None) as s:
            proc = self.start_on_board(s, modern_board_with_slow_fans())
            self.assertIn("Index=<0>\r\n", "".join(s.trace.snapshot()))
            self.assert_quiet(s, proc)
            rows = stored_values(s)
            self.assertEqual(rows["VCore Lower limitation"], b"   0.8\0")
            self.assertEqual(rows["VCore Upper limitation"], b"   1.4\0")
            self.assertEqual(rows["CPU fan Lower limitation"], b" 300.0\0")
            self.assertEqual(rows["Chassis fan Lower limitation"], b" 300.0\0")
            # The shutdown bounds do not come from the chip: the rest of the
            # Generic row stands.
            self.assertEqual(rows["+12V Upper limitation"], b"  13.0\0")

    def test_simulated_w83627hf_selects_its_row(self):
        with Session() as s:
            s.start()
            s.wait_trace("CCorvaneApp::InitInstance()", timeout=20)
            lines = "".join(s.trace.snapshot())
            self.assertIn("Index=<5>\r\n", lines)
            self.assertNotIn("not present", lines)


if __name__ == "__main__":
    harness.main()
