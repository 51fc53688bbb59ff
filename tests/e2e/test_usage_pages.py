"""The CPU, hard disk and memory usage pages of the real program, with live
data: their figures read through the accessibility interface and checked
against /proc/stat, df -B1 and free -b read by the test at the same time, and
a screenshot of each page."""
import os
import re
import subprocess
import time
import unittest

import a11y
import harness
from harness import Session, tab_center, wait_for

NBSP = "\u00a0"


def cpu_times():
    with open("/proc/stat") as f:
        fields = [int(v) for v in f.readline().split()[1:9]]
    total = sum(fields)
    return total - fields[3] - fields[4], total


def df_root():
    """Total and used bytes of the root filesystem, as df counts them."""
    out = subprocess.run(["df", "-B1", "--output=size,used", "/"], capture_output=True,
                         text=True, check=True).stdout.split("\n")[1].split()
    return int(out[0]), int(out[1])


def free_b():
    lines = subprocess.run(["free", "-b"], capture_output=True, text=True,
                           check=True).stdout.splitlines()
    mem = lines[1].split()
    swap = lines[2].split()
    # total, used as total - available; swap total, swap used
    return int(mem[1]), int(mem[1]) - int(mem[6]), int(swap[1]), int(swap[2])


def grouped_numbers(names):
    """Whole numbers written with "," between groups, as the boxes show them."""
    found = []
    for name in names:
        text = name.replace(NBSP, " ").strip()
        if re.fullmatch(r"\d{1,3}(,\d{3})*", text):
            found.append(int(text.replace(",", "")))
    return found


@harness.require_tools
class UsagePagesTest(unittest.TestCase):
    def open_page(self, s, tab):
        self.texts = a11y.Texts(s.session_bus)
        self.addCleanup(self.texts.close)
        s.start(**a11y.PROGRAM_ENV)
        frame, x, y = s.open_advanced()
        time.sleep(0.5)
        s.click_at(x + tab_center(tab)[0], y + tab_center(tab)[1])
        time.sleep(1.5)
        return x, y

    def test_cpu_usage_follows_proc_stat(self):
        with Session() as s:
            self.open_page(s, 3)
            figures = []
            for _ in range(3):
                before = cpu_times()
                time.sleep(1.0)
                after = cpu_times()
                ours = 100 * (after[0] - before[0]) // max(1, after[1] - before[1])
                shown = [int(m.group(1)) for n in self.texts.names()
                         for m in [re.fullmatch(r"CPU Usage:(\d+)%", n)] if m]
                self.assertEqual(len(shown), 1, self.texts.names())
                figures.append((shown[0], ours))
            for shown, ours in figures:
                self.assertTrue(0 <= shown <= 100)
            # Both sample the whole machine over a second, not the same one.
            self.assertLessEqual(min(abs(a - b) for a, b in figures), 30, figures)
            s.screenshot(os.path.join(harness.artifacts_dir(), "cpu-usage-page.png"))
            self.assertIsNone(s.program.poll())

    def test_disk_usage_matches_df(self):
        with Session() as s:
            self.open_page(s, 4)
            names = self.texts.names(showing_only=True)
            total, used = df_root()
            numbers = grouped_numbers(names)
            self.assertEqual(len(numbers), 2, names)
            # The accessibility tree has no order: the used figure is the one
            # near df's, and the two add up to the capacity.
            shown_used, shown_free = sorted(numbers, key=lambda n: abs(n - used))
            # Other programs write meanwhile: within 256 MiB.
            self.assertLess(abs(shown_used - used), 256 << 20, (shown_used, used))
            self.assertLess(abs(shown_used + shown_free - total), 4096, (numbers, total))
            self.assertIn("/", names)
            # The figures slide: the box text changes while the numbers stay.
            box = [n for n in names if n.replace(NBSP, " ").strip() == format(shown_used, ",")]
            wait_for(lambda: box[0] not in self.texts.names(showing_only=True), 3,
                     "the figure to slide")
            s.screenshot(os.path.join(harness.artifacts_dir(), "disk-usage-page.png"))
            self.assertIsNone(s.program.poll())

    def test_memory_usage_matches_free(self):
        with Session() as s:
            self.open_page(s, 5)
            names = self.texts.names(showing_only=True)
            total, used, swap_total, swap_used = free_b()
            numbers = grouped_numbers(names)
            self.assertEqual(len(numbers), 2, names)
            # The accessibility tree has no order: physical is the larger.
            swap_shown, phys_shown = sorted(numbers) if swap_used <= used else numbers
            self.assertLess(abs(phys_shown - used), 512 << 20, (numbers, used))
            self.assertLess(abs(swap_shown - swap_used), 512 << 20, (numbers, swap_used))
            megabytes = sorted(float(n) for n in names if re.fullmatch(r"\d+\.\d\d", n))
            self.assertEqual(len(megabytes), 2, names)
            self.assertIn(round(phys_shown / 1048576, 2), megabytes)
            self.assertIn(round(swap_shown / 1048576, 2), megabytes)
            if swap_total == 0:
                self.assertEqual(swap_shown, 0)
                self.assertEqual(megabytes[0], 0.0)
            s.screenshot(os.path.join(harness.artifacts_dir(), "memory-usage-page.png"))
            self.assertIsNone(s.program.poll())


if __name__ == "__main__":
    harness.main()
