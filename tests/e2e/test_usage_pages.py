"""The CPU, hard disk and memory usage pages of the real program, with live
data: their figures read through the accessibility interface and checked
against /proc/stat, df -B1 and free -b read by the test at the same time, and
a screenshot of each page."""
import bisect
import os
import re
import subprocess
import sys
import threading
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


class StatRecorder:
    """Reads /proc/stat every 10 ms in the background: (time, busy, total)."""

    def __init__(self):
        self.samples = []
        self.lock = threading.Lock()
        self.running = True
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while self.running:
            busy, total = cpu_times()
            with self.lock:
                self.samples.append((time.monotonic(), busy, total))
            time.sleep(0.01)

    def stop(self):
        self.running = False
        self.thread.join(timeout=2)

    def shares(self, ends_after, ends_before, shortest=0.8, longest=2.0):
        """Every busy percentage (truncated, as the page writes it) over an
        interval of `shortest` to `longest` seconds that ended between the
        two times: what the page's last sample before `ends_before` can
        have been, with its timer up to a second late under load."""
        with self.lock:
            samples = list(self.samples)
        times = [t for t, _, _ in samples]
        found = []
        first = bisect.bisect_left(times, ends_after)
        last = bisect.bisect_right(times, ends_before)
        for t1, busy1, total1 in samples[first:last]:
            lo = bisect.bisect_left(times, t1 - longest)
            hi = bisect.bisect_right(times, t1 - shortest)
            for _, busy0, total0 in samples[lo:hi]:
                if total1 > total0:
                    found.append(100 * (busy1 - busy0) // (total1 - total0))
        return found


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
        """Every figure is the busy share of a second that ended while it was
        due, as /proc/stat read by the test every 10 ms tells it."""
        with Session() as s:
            recorder = StatRecorder()
            self.addCleanup(recorder.stop)
            self.open_page(s, 3)
            text = self.texts.find(lambda n: re.fullmatch(r"CPU Usage:\d+%", n) is not None)
            self.assertIsNotNone(text, self.texts.names())
            reads = []  # (started, ended, figure)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                started = time.monotonic()
                m = re.fullmatch(r"CPU Usage:(\d+)%", self.texts.name_of(text))
                self.assertIsNotNone(m)
                reads.append((started, time.monotonic(), int(m.group(1))))
                time.sleep(0.01)
            checks = []
            # A sample of the page's one-second timer (a little late under
            # load) spans 0.9 to 1.3 s; the test's own reads are 10 ms apart.
            for before, after in zip(reads, reads[1:]):
                if after[2] != before[2]:
                    # A new figure: its sample ended between the two reads.
                    checks.append((after[2], before[0] - 0.02, after[1] + 0.02))
            # While the figure stays, every sample that ended meanwhile gave
            # it again, and one ends in every 1.3 s.
            first = 0
            for i in range(1, len(reads) + 1):
                if i == len(reads) or reads[i][2] != reads[first][2]:
                    slot = reads[first][1]
                    while slot + 1.3 < reads[i - 1][0]:
                        checks.append((reads[first][2], slot, slot + 1.3))
                        slot += 0.65
                    first = i
            self.assertGreaterEqual(len(checks), 5, reads)
            for figure, ends_after, ends_before in checks:
                possible = recorder.shares(ends_after, ends_before, 0.9, 1.3)
                self.assertTrue(possible, (ends_after, ends_before))
                self.assertTrue(min(possible) - 2 <= figure <= max(possible) + 2,
                                (figure, min(possible), max(possible)))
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
