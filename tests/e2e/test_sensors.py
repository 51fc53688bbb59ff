"""The program on the sensor library's two sources: the simulated chip and a
faked real board read through libsensors."""
import os
import unittest

import harness
from harness import Session

BOARD = os.path.join(harness.SOURCE_DIR, "senvik", "tests", "data", "k10temp-nct6775.umockdev")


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

    def test_simulated_w83627hf_selects_its_row(self):
        with Session() as s:
            s.start()
            s.wait_trace("CCorvaneApp::InitInstance()", timeout=20)
            lines = "".join(s.trace.snapshot())
            self.assertIn("Index=<5>\r\n", lines)
            self.assertNotIn("not present", lines)


if __name__ == "__main__":
    harness.main()
