#!/usr/bin/env python3
"""Turns the text `sensors` prints on a machine into a umockdev description of
that machine's hwmon chips, so that libsensors under umockdev-run sees the same
chips, labels, readings and limits.

    sensors_dump.py DUMP [OUT]

The dump already went through the machine's own configuration, so the result
is meant to be read with an empty one: every reading and limit is written in
the driver's unit at the value the dump shows (millivolts, thousandths of a
degree, rpm), and every label that is not the feature's own name becomes a
*_label file.  Feature numbers follow the dump's order within each kind, as
drivers number them; a label that is a feature name ("in4", "temp2") keeps its
number.  Only voltages, temperatures and fans are written.
"""

import re
import sys

CHIP_RE = re.compile(r"^(?P<prefix>[A-Za-z0-9_]+)-(?P<bus>isa|pci|i2c|acpi|virtual)-(?P<addr>[0-9a-fA-F-]+)$")
FEATURE_RE = re.compile(
    r"^(?P<label>.*?):\s+(?P<value>[+-]?\d+(?:\.\d+)?|N/A)\s*"
    r"(?P<unit>mV|V|\u00b0C|\*C|C|RPM)?(?=\s|$)(?P<rest>.*)$"
)
LIMIT_RE = re.compile(r"^\s*(?P<key>[a-z ]+?)\s*=\s*(?P<value>[+-]?\d+(?:\.\d+)?)")
SENSOR_TYPES = {
    "disabled": 0,
    "CPU diode": 1,
    "transistor": 2,
    "thermal diode": 3,
    "thermistor": 4,
    "AMD AMDSI": 5,
    "Intel PECI": 6,
}
KIND_OF_UNIT = {"mV": "in", "V": "in", "\u00b0C": "temp", "*C": "temp", "C": "temp", "RPM": "fan"}
FIRST_NUMBER = {"in": 0, "temp": 1, "fan": 1}
LIMIT_FILES = {
    "in": {"min": "min", "max": "max", "crit": "crit", "crit low": "lcrit", "lcrit": "lcrit"},
    "temp": {
        "min": "min",
        "low": "min",
        "max": "max",
        "high": "max",
        "crit": "crit",
        "crit low": "lcrit",
        "lcrit": "lcrit",
        "emerg": "emergency",
    },
    "fan": {"min": "min", "max": "max"},
}


def driver_units(kind, value, unit):
    if kind == "in":
        return round(value * (1 if unit == "mV" else 1000))
    if kind == "temp":
        return round(value * 1000)
    return round(value)


class Chip:
    def __init__(self, prefix, bus, addr):
        self.prefix, self.bus, self.addr = prefix, bus, addr
        self.attributes = []  # (file, value)
        self.next = dict(FIRST_NUMBER)
        self.used = set()

    def feature_name(self, kind, label):
        match = re.fullmatch(kind + r"(\d+)", label.strip())
        if match:
            number = int(match.group(1))
        else:
            number = self.next[kind]
            while f"{kind}{number}" in self.used:
                number += 1
        self.next[kind] = max(self.next[kind], number + 1)
        name = f"{kind}{number}"
        self.used.add(name)
        return name, match is None

    def device(self):
        """The parent device's path and subsystem; None for a virtual chip."""
        if self.bus == "isa":
            return f"/devices/platform/{self.prefix}.{int(self.addr, 16)}", "platform"
        if self.bus == "pci":
            addr = int(self.addr, 16)
            return (
                "/devices/pci0000:00/0000:%02x:%02x.%d" % ((addr >> 8) & 0xFF, (addr >> 3) & 0x1F, addr & 7),
                "pci",
            )
        if self.bus == "i2c":
            nr, _, client = self.addr.partition("-")
            return (
                f"/devices/pci0000:00/0000:00:1f.3/i2c-{nr}/{nr}-{int(client, 16):04x}",
                "i2c",
            )
        if self.bus == "acpi":
            return f"/devices/LNXSYSTM:00/{self.prefix.upper()}:0{self.addr}", "acpi"
        return None


def apply_limits(chip, kind, name, text):
    last = None
    for group in re.findall(r"\(([^)]*)\)", text):
        for item in group.split(","):
            item = item.strip()
            if item.startswith("sensor ="):
                continue
            match = LIMIT_RE.match(item)
            if not match:
                continue
            key, value = match.group("key").strip(), float(match.group("value"))
            if key == "hyst":
                if last in ("max", "crit", "emergency") and kind == "temp":
                    chip.attributes.append((f"{name}_{last}_hyst", driver_units(kind, value, "C")))
                continue
            target = LIMIT_FILES.get(kind, {}).get(key)
            if target:
                unit = "mV" if kind == "in" and "mV" in item.split("=", 1)[1] else ""
                chip.attributes.append((f"{name}_{target}", driver_units(kind, value, unit or "V")))
                last = target
    sensor = re.search(r"sensor = (.+?)\s*$", text)
    if sensor and kind == "temp" and sensor.group(1) in SENSOR_TYPES:
        chip.attributes.append((f"{name}_type", SENSOR_TYPES[sensor.group(1)]))


def parse(text):
    chips = []
    chip = None
    current = None  # (kind, name) of the last feature, for continuation lines
    lines = text.splitlines()
    for i, line in enumerate(lines):
        line = line.rstrip("\n")
        if not line.strip():
            chip, current = None, None
            continue
        header = CHIP_RE.match(line.strip())
        if header and i + 1 < len(lines) and lines[i + 1].startswith("Adapter:"):
            chip = Chip(header.group("prefix"), header.group("bus"), header.group("addr"))
            chips.append(chip)
            current = None
            continue
        if chip is None or line.startswith("Adapter:"):
            continue
        if line.lstrip().startswith("(") and current:
            apply_limits(chip, current[0], current[1], line)
            continue
        match = FEATURE_RE.match(line)
        current = None
        if not match or re.fullmatch(r"cpu\d+_vid", match.group("label").strip()):
            continue
        unit = match.group("unit")
        if match.group("value") == "N/A":
            kind = None
            # The kind of an unreadable input shows only in its limits.
            rest = match.group("rest")
            for candidate, kind_name in (("RPM", "fan"), ("C", "temp"), ("V", "in")):
                if re.search(r"\d\s*(\u00b0|\*)?" + candidate + r"\b", rest):
                    kind = kind_name
                    break
            if kind is None:
                continue
        elif unit is None:
            continue
        else:
            kind = KIND_OF_UNIT[unit]
        label = match.group("label")
        name, labelled = chip.feature_name(kind, label)
        if labelled:
            chip.attributes.append((f"{name}_label", label))
        if match.group("value") != "N/A":
            chip.attributes.append((f"{name}_input", driver_units(kind, float(match.group("value")), unit)))
        apply_limits(chip, kind, name, match.group("rest"))
        current = (kind, name)
    return chips


def describe(chips):
    out = []
    for number, chip in enumerate(chips):
        device = chip.device()
        if device:
            path, subsystem = device
            base = path.rsplit("/", 1)[1]
            out.append(f"P: {path}\nE: SUBSYSTEM={subsystem}\n\n")
            out.append(f"P: {path}/hwmon/hwmon{number}\nE: SUBSYSTEM=hwmon\nL: device=../../../{base}\n")
        else:
            out.append(f"P: /devices/virtual/hwmon/hwmon{number}\nE: SUBSYSTEM=hwmon\n")
        out.append(f"A: name={chip.prefix}\\n\n")
        for key, value in chip.attributes:
            text = str(value).replace("\\", "\\\\")
            out.append(f"A: {key}={text}\\n\n")
        out.append("\n")
    return "".join(out)


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(f"usage: {argv[0]} DUMP [OUT]\n")
        return 2
    with open(argv[1], encoding="utf-8", errors="replace") as dump:
        text = describe(parse(dump.read()))
    if len(argv) == 3:
        with open(argv[2], "w", encoding="utf-8") as out:
            out.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
