"""The metrics export as an administrator runs it: Debian's node_exporter with
only its textfile collector on a loopback port, Corvane on the simulated chip
writing into the collector's folder, and /metrics scraped over HTTP."""
import os
import re
import socket
import sqlite3
import subprocess
import time
import unittest
import urllib.request

import harness
from harness import DEFAULT_SCENARIO, Session, wait_for

NODE_EXPORTER = "prometheus-node-exporter"
STORE_KEY = "Software\\Talvex\\Corvane"


def free_loopback_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


def sample(text, series):
    """The value of one series line of an exposition, or None."""
    match = re.search(r"^" + re.escape(series) + r" (\S+)$", text, re.M)
    return float(match.group(1)) if match else None


def write_store_text(state_dir, name, text):
    db = sqlite3.connect(os.path.join(state_dir, "registry.db"))
    db.executescript(
        "CREATE TABLE IF NOT EXISTS registry_keys(path TEXT PRIMARY KEY NOT NULL);"
        "CREATE TABLE IF NOT EXISTS registry_values(key TEXT NOT NULL, name TEXT NOT NULL,"
        " type TEXT NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, name));")
    db.execute("INSERT OR IGNORE INTO registry_keys(path) VALUES(?)", (STORE_KEY,))
    db.execute("INSERT OR REPLACE INTO registry_values VALUES(?, ?, 'REG_SZ', ?)",
               (STORE_KEY, name, text.encode() + b"\0"))
    db.commit()
    db.close()


class NodeExporter:
    """node_exporter on 127.0.0.1 with the textfile collector alone."""

    def __init__(self, session, folder):
        self.port = free_loopback_port()
        self.url = "http://127.0.0.1:%d/metrics" % self.port
        self.proc = session._spawn([
            NODE_EXPORTER, "--web.listen-address=127.0.0.1:%d" % self.port,
            "--collector.disable-defaults", "--collector.textfile",
            "--collector.textfile.directory=" + folder, "--web.disable-exporter-metrics"])
        wait_for(lambda: self.scrape() is not None, 15, "node_exporter on " + self.url)

    def scrape(self):
        try:
            with urllib.request.urlopen(self.url, timeout=2) as reply:
                return reply.read().decode()
        except OSError:
            return None

    def wait_value(self, series, value, timeout=10):
        seen = []

        def check():
            text = self.scrape() or ""
            seen[:] = [sample(text, series)]
            return seen[0] == value

        wait_for(check, timeout, "%s = %s in the scrape (last %r)" % (series, value, seen))


@harness.require_tools
class MetricsExportTest(unittest.TestCase):
    def setUp(self):
        harness.require(NODE_EXPORTER)

    def test_node_exporter_serves_the_readings_and_the_alarm(self):
        with Session() as s:
            folder = os.path.join(s.tmp, "textfile")
            os.makedirs(folder)
            exporter = NodeExporter(s, folder)
            proc = s.start(args=["--metrics-dir", folder])
            s.wait_tray_icon(timeout=15)

            volts = 'corvane_sensor_volts{category="voltage",channel="+12V"}'
            alarm = 'corvane_alarm{category="voltage"}'
            exporter.wait_value(volts, 12.096)
            # The other categories come with their first cycles.
            exporter.wait_value('corvane_sensor_rpm{category="fan_speed",channel="CPU fan"}', 4500)
            exporter.wait_value('corvane_sensor_celsius{category="temperature",channel="CPU"}', 45.9)
            text = exporter.scrape()
            self.assertEqual(sample(text, alarm), 0)
            self.assertEqual(sample(text, 'corvane_chip_info{bus="isa",'
                                          'chip="w83627hf-isa-0290"}'), 1)
            # The scenario carries no -5V: no series for it, not a zero.
            self.assertNotIn('channel="-5V"', text)
            self.assertEqual(sample(text, "node_textfile_scrape_error"), 0)
            self.assertGreater(sample(text, 'corvane_sensor_last_read_timestamp_seconds'
                                            '{category="voltage"}'), time.time() - 60)

            s.write_scenario(DEFAULT_SCENARIO.replace("P12V = 12.096", "P12V = 13.2"))
            exporter.wait_value(volts, 13.2)
            exporter.wait_value(alarm, 1)
            self.assertEqual(os.listdir(folder), ["corvane.prom"])

            # Exit from the tray menu takes the file away.
            s.right_click(s.wait_tray_icon())
            time.sleep(0.8)
            s.x("xdotool", "key", "Up", "Return")
            self.assertEqual(proc.wait(timeout=10), 0)
            self.assertEqual(os.listdir(folder), [])
            self.assertNotIn("corvane_sensor_volts", exporter.scrape())

    def test_store_value_names_the_folder_and_the_option_wins(self):
        with Session() as s:
            stored = os.path.join(s.tmp, "stored")
            chosen = os.path.join(s.tmp, "chosen")
            os.makedirs(stored)
            os.makedirs(chosen)
            write_store_text(s.state_dir, "Metrics export folder", stored)
            s.start()
            wait_for(lambda: os.path.exists(os.path.join(stored, "corvane.prom")), 15,
                     "the file in the stored folder")
            s.stop_program()
            # SIGTERM ends the program through its exit, which takes the file away.
            self.assertEqual(os.listdir(stored), [])
            s.program = None
            s.start(args=["--metrics-dir=" + chosen])
            wait_for(lambda: os.path.exists(os.path.join(chosen, "corvane.prom")), 15,
                     "the file in the folder of the option")
            self.assertEqual(os.listdir(stored), [])

    def test_unwritable_folder_is_reported_once_and_monitoring_goes_on(self):
        with Session() as s:
            missing = os.path.join(s.tmp, "not-yet")
            proc = s.start(args=["--metrics-dir", missing])
            s.wait_tray_icon(timeout=15)
            s.wait_trace("Metrics export failed", timeout=15)
            time.sleep(2.5)  # several cycles
            self.assertEqual(s.log(proc).count("Metrics export failed"), 1, s.log(proc))
            self.assertIn(missing, s.log(proc))
            # The folder appears: the next cycles write into it.
            os.makedirs(missing)
            wait_for(lambda: os.path.exists(os.path.join(missing, "corvane.prom")), 10,
                     "the file once the folder is there")
            self.assertIsNone(proc.poll())


if __name__ == "__main__":
    harness.main()
