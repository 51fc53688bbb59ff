#!/usr/bin/env python3
"""The library and `corvane --report --json` on real machines' `sensors` dumps.

Each dump of data/sensors-dumps/ becomes a faked hwmon tree (sensors_dump.py),
read under umockdev-run with an empty lm-sensors configuration (an empty
/etc/sensors3.conf and sensors.d bound over the system's in a private mount
namespace), since the dump already went through its machine's own.  For
every machine the report must open, name the expected sources of the ten
channels (expected.json), and raise no alarm at the first poll; where the
machine has a processor sensor that reads, the CPU temperature comes from it.

    sensors_dumps_test.py --corvane BIN [--dumps DIR] [--jobs N] [--summary]
    sensors_dumps_test.py --corvane BIN --update    rewrites expected.json
"""

import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CONVERTER = os.path.join(HERE, "sensors_dump.py")
DUMPS = os.path.join(HERE, "data", "sensors-dumps")
PROCESSOR_DRIVERS = ("coretemp", "k10temp", "k8temp", "zenpower", "via_cputemp")

# Binds an empty configuration over the system's, then runs the command
# under umockdev on the description.
ISOLATE = r"""
set -e
empty=$1; description=$2; shift 2
if [ -e /etc/sensors3.conf ]; then mount --bind "$empty/sensors3.conf" /etc/sensors3.conf; fi
if [ -e /etc/sensors.conf ]; then mount --bind "$empty/sensors3.conf" /etc/sensors.conf; fi
if [ -d /etc/sensors.d ]; then mount --bind "$empty/sensors.d" /etc/sensors.d; fi
exec umockdev-run -d "$description" -- "$@"
"""


def isolation_prefix():
    """The namespace tool's options: a private mount namespace, as root in a
    user namespace where we are not root."""
    options = ["unshare", "-m", "--propagation", "private"]
    if os.geteuid() != 0:
        options.insert(1, "-r")
    return options


def processor_source(description_chips):
    """Chips of the dump whose processor sensor reads something connected."""
    found = []
    for name, values in description_chips:
        if name.split("-")[0] in PROCESSOR_DRIVERS and any(
            v != 0 and -40 < v < 120 for v in values
        ):
            found.append(name)
    return found


def dump_chips(text):
    """(chip name, temperature readings) of each chip of a dump."""
    chips = []
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if i + 1 < len(lines) and lines[i + 1].startswith("Adapter:") and not line.startswith(" "):
            chips.append((line.strip(), []))
            continue
        match = re.match(r"^[^:]+:\s+([+-]?\d+(?:\.\d+)?)\s*(\u00b0C|\*C|C)\b", line)
        if chips and match:
            chips[-1][1].append(float(match.group(1)))
    return chips


def run_one(path, corvane, work):
    name = os.path.basename(path)[: -len(".txt")]
    description = os.path.join(work, name + ".umockdev")
    subprocess.run([sys.executable, CONVERTER, path, description], check=True)
    state = os.path.join(work, "state-" + name)
    os.makedirs(state, exist_ok=True)
    # The umockdev preload library comes before a sanitizer runtime, and its
    # own allocations are not ours to judge.
    env = dict(
        os.environ,
        CORVANE_STATE_DIR=state,
        HOME=state,
        ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=0",
    )
    env.pop("SENVIK_SIMULATE", None)
    result = subprocess.run(
        isolation_prefix()
        + ["sh", "-c", ISOLATE, "sh", os.path.join(work, "empty"), description, corvane, "--report", "--json"],
        capture_output=True,
        text=True,
        env=env,
        timeout=60,
    )
    report = None
    if result.stdout.strip():
        try:
            report = json.loads(result.stdout)
        except ValueError:
            report = None
    with open(path, encoding="utf-8", errors="replace") as dump:
        chips = dump_chips(dump.read())
    # Nothing written to the store's folder.
    wrote = os.listdir(state)
    return name, result.returncode, report, result.stderr, processor_source(chips), wrote


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--corvane", required=True)
    parser.add_argument("--dumps", default=DUMPS)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--update", action="store_true")
    parser.add_argument("--summary", action="store_true")
    args = parser.parse_args(argv)

    probe = subprocess.run(isolation_prefix() + ["true"], capture_output=True)
    if probe.returncode != 0:
        print("SKIP: no private mount namespace here: " + probe.stderr.decode(errors="replace"))
        return 77

    expected_path = os.path.join(args.dumps, "expected.json")
    expected = {}
    if os.path.exists(expected_path) and not args.update:
        with open(expected_path, encoding="utf-8") as f:
            expected = json.load(f)
    dumps = sorted(
        os.path.join(args.dumps, f) for f in os.listdir(args.dumps) if f.endswith(".txt")
    )
    failures = []
    results = {}
    with tempfile.TemporaryDirectory() as work:
        os.makedirs(os.path.join(work, "empty", "sensors.d"))
        open(os.path.join(work, "empty", "sensors3.conf"), "w").close()
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            outcomes = list(pool.map(lambda p: run_one(p, args.corvane, work), dumps))

    opened = cpu_own = alarmed = shutdown = with_processor = 0
    for name, status, report, stderr, processors, wrote in outcomes:
        if wrote:
            failures.append(f"{name}: the report wrote {wrote}")
        if report is None:
            results[name] = None
            # A machine without any sensor chip of its own (a graphics
            # card's sensor alone) has nothing to report.
            if args.update or name not in expected or expected[name] is not None or status != 3:
                failures.append(f"{name}: no report (exit {status}): {stderr.strip()}")
            continue
        opened += 1
        channels = report["channels"]
        if len(channels) != 10 or any(
            set(c) != {"name", "present", "source", "reading", "lower", "upper", "checked", "alarm", "shutdown"}
            for c in channels
        ):
            failures.append(f"{name}: the report's shape is wrong: {report}")
            continue
        sources = [c["source"] if c["present"] else None for c in channels]
        results[name] = {"chip": report["chip"], "row": report["row"], "sources": sources}
        cpu = channels[6]
        if processors:
            with_processor += 1
            if cpu["present"] and any(cpu["source"].startswith(p + " ") for p in processors):
                cpu_own += 1
            else:
                failures.append(f"{name}: the CPU temperature is {cpu['source']}, not {processors}")
        alarms = [c["name"] for c in channels if c["alarm"]]
        if alarms:
            alarmed += 1
            failures.append(f"{name}: alarm at the first poll on {alarms}: {channels}")
        if any(c["shutdown"] for c in channels):
            shutdown += 1
        want_status = 2 if any(c["shutdown"] for c in channels) else 1 if alarms else 0
        if status != want_status:
            failures.append(f"{name}: exit status {status}, expected {want_status}")
        want = expected.get(name)
        if not args.update and want != results[name]:
            failures.append(f"{name}: expected {want}, got {results[name]}")

    if args.update:
        with open(expected_path, "w", encoding="utf-8") as f:
            json.dump(results, f, indent=1, sort_keys=True)
            f.write("\n")
    if args.summary or failures:
        print(
            f"{len(dumps)} machines: report on {opened}; CPU temperature from the processor's own "
            f"sensor on {cpu_own} of {with_processor}; alarm at the first poll on {alarmed}, "
            f"shutdown bound crossed on {shutdown}"
        )
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures and not args.update else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
