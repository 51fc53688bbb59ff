"""Faults injected into the running program the way a user's machine makes
them: sensor inputs of a faked board removed or the whole device unplugged
and plugged in again, a scenario file caught empty or half-written, and the
signals of a logout, a service stop and Ctrl+C.  A failed measurement must be
said, shown as such and never acted on."""
import os
import re
import shutil
import signal
import time
import unittest

import a11y
import harness
from harness import DEFAULT_SCENARIO, Session, wait_for
from test_sensors import W83627HF_BOARD

DEVICE = "sys/devices/platform/w83627hf.656"
IN4 = DEVICE + "/hwmon/hwmon0/in4_input"

# What the exit path leaves in the trace.
EXIT_LINE = "CCorvaneApp::ExitInstance()"


def sample(text, series):
    match = re.search(r"^" + re.escape(series) + r" (\S+)$", text, re.M)
    return float(match.group(1)) if match else None


def read_metrics(folder):
    try:
        with open(os.path.join(folder, "corvane.prom")) as f:
            return f.read()
    except FileNotFoundError:
        return ""


def ok_series(channel, category="voltage"):
    return 'corvane_sensor_ok{category="%s",channel="%s"}' % (category, channel)


def count(lines, text):
    return sum(1 for line in lines if text in line)


@harness.require_tools
class SensorFaultTest(unittest.TestCase):
    def start_on_board(self, s):
        """Corvane under umockdev on a healthy W83627HF board, exporting
        metrics and readable through AT-SPI; the faked /sys is at self.root."""
        harness.require("umockdev-run")
        self.texts = a11y.Texts(s.session_bus)
        self.addCleanup(self.texts.close)
        board = os.path.join(s.tmp, "board.umockdev")
        with open(board, "w") as f:
            f.write(W83627HF_BOARD)
        where = os.path.join(s.tmp, "umockdev-dir")
        self.metrics = os.path.join(s.tmp, "metrics")
        os.mkdir(self.metrics)
        # The testbed's folder is known only inside umockdev-run: a shell
        # there writes it down and becomes the program.
        wrapper = ["umockdev-run", "-d", board, "--", "sh", "-c",
                   'printf %s "$UMOCKDEV_DIR" > "$0"; exec "$@"', where]
        proc = s.start(wrapper=wrapper, args=["--metrics-dir", self.metrics], SENVIK_SIMULATE=None,
                       **a11y.PROGRAM_ENV)
        s.wait_trace("CCorvaneApp::InitInstance()", timeout=20)
        with open(where) as f:
            self.root = f.read()
        wait_for(lambda: sample(read_metrics(self.metrics), ok_series("+12V")) == 1, 10,
                 "the first export")
        return proc

    def path(self, relative):
        return os.path.join(self.root, relative)

    def assert_nothing_acted_on(self, s):
        lines = s.trace.snapshot()
        self.assertEqual(count(lines, "WarningLine"), 0, lines[-10:])
        self.assertEqual(count(lines, "ShutdownPrompt"), 0)
        self.assertEqual(s.windows(harness.PROMPT_TITLE), [], "no shutdown prompt")

    def test_failed_reads_are_said_once_shown_as_na_and_never_warn(self):
        with Session() as s:
            proc = self.start_on_board(s)
            s.open_advanced()  # the voltage page, +12V on the left
            wait_for(lambda: "+12V:11.552V" in self.texts.names(), 10, "the +12V reading")

            # The input file goes while the program runs.
            os.remove(self.path(IN4))
            s.wait_trace("The +12V sensor cannot be read", timeout=10)
            time.sleep(3)  # three voltage polls
            wait_for(lambda: "+12V:N/A" in self.texts.names(), 5, "+12V shown as N/A")
            metrics = read_metrics(self.metrics)
            self.assertEqual(sample(metrics, ok_series("+12V")), 0)
            self.assertIsNone(sample(metrics, 'corvane_sensor_volts{category="voltage",'
                                              'channel="+12V"}'))
            self.assertEqual(sample(metrics, ok_series("+5V")), 1)
            self.assertEqual(sample(metrics, 'corvane_alarm{category="voltage"}'), 0)
            self.assert_nothing_acted_on(s)

            # Text in its place, then a folder: still the one report.
            with open(self.path(IN4), "w") as f:
                f.write("garbage\n")
            time.sleep(1.5)
            os.remove(self.path(IN4))
            os.mkdir(self.path(IN4))
            time.sleep(1.5)
            self.assert_nothing_acted_on(s)
            self.assertEqual(count(s.trace.snapshot(), "The +12V sensor cannot be read"), 1)

            os.rmdir(self.path(IN4))
            with open(self.path(IN4), "w") as f:
                f.write("3040\n")
            s.wait_trace("The +12V sensor reads again", timeout=10)
            wait_for(lambda: "+12V:11.552V" in self.texts.names(), 5, "the +12V reading back")
            log = s.log(proc)
            self.assertEqual(log.count("corvane: The +12V sensor cannot be read"), 1, log)
            self.assertEqual(log.count("corvane: The +12V sensor reads again"), 1, log)
            self.assertIn("in4_input: cannot read P12V: No such file or directory", log)

            # The whole device is unplugged: every channel of it, at once.
            shutil.move(self.path(DEVICE), self.path("unplugged"))
            os.remove(self.path("sys/class/hwmon/hwmon0"))
            os.remove(self.path("sys/bus/platform/devices/w83627hf.656"))
            for sensor in ("+12V", "VCore", "CPU temperature", "System temperature", "CPU fan",
                           "Chassis fan"):
                s.wait_trace("The %s sensor cannot be read" % sensor, timeout=10)
            time.sleep(2)
            self.assert_nothing_acted_on(s)
            wait_for(lambda: sample(read_metrics(self.metrics), ok_series("CPU fan", "fan_speed"))
                     == 0, 5, "the fan marked unreadable")
            self.assertNotIn("corvane_sensor_rpm{", read_metrics(self.metrics))

            # It comes back under another hwmon number and is read again.
            shutil.move(self.path("unplugged"), self.path(DEVICE))
            os.rename(self.path(DEVICE + "/hwmon/hwmon0"), self.path(DEVICE + "/hwmon/hwmon3"))
            os.symlink("../../devices/platform/w83627hf.656/hwmon/hwmon3",
                       self.path("sys/class/hwmon/hwmon3"))
            os.symlink("../../../devices/platform/w83627hf.656",
                       self.path("sys/bus/platform/devices/w83627hf.656"))
            for sensor in ("+12V", "CPU temperature", "CPU fan"):
                s.wait_trace("The %s sensor reads again" % sensor, timeout=15)
            wait_for(lambda: "+12V:11.552V" in self.texts.names(), 5, "+12V read again")
            wait_for(lambda: sample(read_metrics(self.metrics), 'corvane_sensor_rpm{category='
                                    '"fan_speed",channel="CPU fan"}') == 4655, 5, "the fan again")
            self.assert_nothing_acted_on(s)
            self.assertIsNone(proc.poll(), s.log(proc))


@harness.require_tools
class ScenarioAndSignalTest(unittest.TestCase):
    def test_a_scenario_caught_empty_or_cut_short_keeps_the_last_readings(self):
        with Session(tray=False) as s:
            metrics = os.path.join(s.tmp, "metrics")
            os.mkdir(metrics)
            proc = s.start(args=["--metrics-dir", metrics])
            p12v = 'corvane_sensor_volts{category="voltage",channel="+12V"}'
            wait_for(lambda: sample(read_metrics(metrics), p12v) == 12.096, 15, "the export")
            cut = DEFAULT_SCENARIO[:DEFAULT_SCENARIO.index("12.096") + 1]  # "P12V = 1"
            for text, problem in (("", "the file is empty"), (cut, "no line break")):
                s.write_scenario(text)
                wait_for(lambda: problem in s.log(proc), 10, "the report of " + problem)
                time.sleep(2)
                self.assertEqual(sample(read_metrics(metrics), p12v), 12.096)
                self.assertEqual(s.windows(harness.PROMPT_TITLE), [], "no shutdown prompt")
            log = s.log(proc)
            self.assertEqual(log.count("keeping the last good readings"), 2, log)
            self.assertNotIn("cannot be read", log)

    def test_term_int_and_hup_end_through_the_normal_exit(self):
        with Session(tray=False) as s:
            metrics = os.path.join(s.tmp, "metrics")
            os.mkdir(metrics)
            for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                with self.subTest(signal=number.name):
                    s.program = None
                    proc = s.start(args=["--metrics-dir", metrics])
                    wait_for(lambda: read_metrics(metrics), 15, "the metrics file")
                    exits = count(s.trace.snapshot(), EXIT_LINE)
                    proc.send_signal(number)
                    self.assertEqual(proc.wait(timeout=10), 0, s.log(proc))
                    self.assertFalse(os.path.exists(os.path.join(metrics, "corvane.prom")))
                    wait_for(lambda: count(s.trace.snapshot(), EXIT_LINE) == exits + 1, 5,
                             "the exit line")
                    self.assertIn("Signal %d: quitting" % int(number),
                                  "".join(s.trace.snapshot()))


if __name__ == "__main__":
    harness.main()
