#!/usr/bin/python3
"""A stand-in for logind's power-off, for tests.

Owns org.freedesktop.login1 on a PRIVATE bus and answers
org.freedesktop.login1.Manager.PowerOff(interactive) on /org/freedesktop/login1
without touching the machine: each call is appended to the record file as
"PowerOff <true|false>".

    fake_login1.py --private-bus DIR [--record FILE] [--refuse TEXT | --hang]
                   [--delay SECONDS]

--private-bus starts a dbus-daemon of its own with a configuration written to
DIR, and writes the bus address to DIR/address once the name is owned; that
address is what DBUS_SYSTEM_BUS_ADDRESS should be set to.  --address joins an
existing bus instead.  --delay holds each answer back for that long.  The fake never connects to the real system bus: it
refuses to start without one of the two options.  On SIGTERM or SIGINT it ends
its dbus-daemon by process id.
"""
import argparse
import os
import signal
import subprocess
import sys

import dbus
import dbus.bus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.login1"
OBJECT_PATH = "/org/freedesktop/login1"
MANAGER = "org.freedesktop.login1.Manager"

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>custom</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Refused(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.AccessDenied"


class Manager(dbus.service.Object):
    def __init__(self, connection, record, refuse, hang, delay=0.0):
        super().__init__(connection, OBJECT_PATH)
        self.record = record
        self.refuse = refuse
        self.hang = hang
        self.delay = delay
        self.pending = []

    @dbus.service.method(MANAGER, in_signature="b", out_signature="",
                         async_callbacks=("reply", "error"))
    def PowerOff(self, interactive, reply, error):
        if self.record:
            with open(self.record, "a") as f:
                f.write("PowerOff %s\n" % ("true" if interactive else "false"))
        if self.hang:
            self.pending.append((reply, error))  # never answered
            return

        def answer():
            if self.refuse is not None:
                error(Refused(self.refuse))
            else:
                reply()
            return GLib.SOURCE_REMOVE

        if self.delay > 0:
            GLib.timeout_add(int(self.delay * 1000), answer)
        else:
            answer()


def start_private_bus(folder):
    os.makedirs(folder, exist_ok=True)
    config = os.path.join(folder, "bus.conf")
    socket_path = os.path.join(folder, "system_bus_socket")
    with open(config, "w") as f:
        f.write(BUS_CONFIG.format(socket=socket_path))
    daemon = subprocess.Popen(
        ["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
        stdout=subprocess.PIPE, text=True)
    address = daemon.stdout.readline().strip()
    if not address:
        daemon.kill()
        daemon.wait()
        sys.exit("fake_login1: dbus-daemon did not start")
    return daemon, address


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument("--private-bus", metavar="DIR")
    where.add_argument("--address")
    parser.add_argument("--record", metavar="FILE")
    answer = parser.add_mutually_exclusive_group()
    answer.add_argument("--refuse", metavar="TEXT")
    answer.add_argument("--hang", action="store_true")
    parser.add_argument("--delay", type=float, default=0.0, metavar="SECONDS")
    args = parser.parse_args()

    daemon = None
    address = args.address
    if args.private_bus:
        daemon, address = start_private_bus(args.private_bus)

    loop = GLib.MainLoop()

    def stop(*_):
        loop.quit()
        return GLib.SOURCE_REMOVE

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, stop)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGINT, stop)

    try:
        DBusGMainLoop(set_as_default=True)
        connection = dbus.bus.BusConnection(address)
        name = dbus.service.BusName(BUS_NAME, connection, do_not_queue=True)
        manager = Manager(connection, args.record, args.refuse, args.hang, args.delay)
        if args.private_bus:
            ready = os.path.join(args.private_bus, "address")
            with open(ready + ".tmp", "w") as f:
                f.write(address + "\n")
            os.rename(ready + ".tmp", ready)
        print(address, flush=True)
        loop.run()
        del manager, name
    finally:
        if daemon:
            daemon.terminate()
            daemon.wait()


if __name__ == "__main__":
    main()
