"""Reads the texts of the program's widgets through the accessibility
interface (AT-SPI over D-Bus), the way a screen reader does: what a label
says, checked without guessing it from pixels.  The program runs with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 so that Qt joins the accessibility bus of
the test's private session bus (at-spi2-core starts that bus on demand)."""
import os
import unittest

import dbus

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
ROOT = "/org/a11y/atspi/accessible/root"
ACCESSIBLE = "org.a11y.atspi.Accessible"
PROPERTIES = "org.freedesktop.DBus.Properties"

CALL_TIMEOUT = 5  # seconds; a live program answers at once
STATE_SHOWING = 25  # AT-SPI's state bit of an object that is on screen

PROGRAM_ENV = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}


class Texts:
    def __init__(self, session_address, a11y_address=None):
        """Joins the accessibility bus of the session bus at
        `session_address`, or the one at `a11y_address` when given."""
        if a11y_address:
            self.bus = dbus.bus.BusConnection(a11y_address)
            return
        if not os.path.exists(BUS_LAUNCHER):
            raise unittest.SkipTest("missing tools: at-spi-bus-launcher (at-spi2-core)")
        session = dbus.bus.BusConnection(session_address)
        try:
            launcher = session.get_object("org.a11y.Bus", "/org/a11y/bus")
            address = launcher.GetAddress(dbus_interface="org.a11y.Bus")
        finally:
            session.close()
        self.bus = dbus.bus.BusConnection(str(address))

    def close(self):
        self.bus.close()

    def _children(self, name, path):
        obj = self.bus.get_object(name, path, introspect=False)
        return [(str(n), str(p))
                for n, p in obj.GetChildren(dbus_interface=ACCESSIBLE, timeout=CALL_TIMEOUT)]

    def _name(self, name, path):
        obj = self.bus.get_object(name, path, introspect=False)
        return str(obj.Get(ACCESSIBLE, "Name", dbus_interface=PROPERTIES, timeout=CALL_TIMEOUT))

    def application(self, app_name):
        """(bus name, path) of the running application called `app_name`.
        Every connection of the accessibility bus is asked for its root, so
        this does not depend on the registry daemon."""
        me = self.bus.get_unique_name()
        for name in self.bus.list_names():
            if not name.startswith(":") or name == me:
                continue
            try:
                if self._name(str(name), ROOT) == app_name:
                    return str(name), ROOT
            except dbus.DBusException:
                continue
        return None

    def _showing(self, name, path):
        obj = self.bus.get_object(name, path, introspect=False)
        states = obj.GetState(dbus_interface=ACCESSIBLE, timeout=CALL_TIMEOUT)
        return bool(int(states[0]) & (1 << STATE_SHOWING))

    def find(self, matches, app_name="Corvane"):
        """The first object of the application whose accessible name
        `matches` (a function of the name), or None; read its name again
        with name_of, which is far cheaper than a walk of the whole tree."""
        app = self.application(app_name)
        todo = [app] if app else []
        seen = set()
        while todo:
            node = todo.pop()
            if node in seen or node[1] == "/org/a11y/atspi/null":
                continue
            seen.add(node)
            try:
                if node != app and matches(self._name(*node)):
                    return node
                todo.extend(self._children(*node))
            except dbus.DBusException:
                continue
        return None

    def name_of(self, node):
        return self._name(*node)

    def names(self, app_name="Corvane", showing_only=False):
        """The accessible names of every object of the application; with
        `showing_only`, of those on screen (a hidden page's widgets and
        everything under them are left out)."""
        app = self.application(app_name)
        if app is None:
            return []
        found = []
        todo = [app]
        seen = set()
        while todo:
            node = todo.pop()
            if node in seen or node[1] == "/org/a11y/atspi/null":
                continue
            seen.add(node)
            try:
                if showing_only and node != app and not self._showing(*node):
                    continue
                found.append(self._name(*node))
                todo.extend(self._children(*node))
            except dbus.DBusException:
                continue
        return found
