"""End-to-end harness: runs the real program on a private X server with a real
tray host, a private session bus, a trace receiver and the simulated sensor
chip, and drives it the way a user would.

Everything the harness starts is ended by its process id when the session
closes; everything it writes lives in one temporary folder.
"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

BUILD_DIR = os.environ.get("CORVANE_BUILD_DIR", os.path.join(os.path.dirname(__file__), "../../build"))
SOURCE_DIR = os.environ.get("CORVANE_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "../.."))
CORVANE = os.path.join(BUILD_DIR, "bin", "corvane")

DEFAULT_SCENARIO = """\
chip = W83627HF
bus = 1
iobase = 0x290
name = w83627hf-isa-0290
P12V = 12.096
N12V = -12.0
P5V = 5.02
P3V3 = 3.31
VCore = 1.75
CpuTemp = 45.9
SysTemp = 33.0
CpuFan = 4500
ChassisFan = 2600
"""


def missing_tools():
    tools = ["Xvfb", "xdotool", "xwininfo", "dbus-daemon", "import"]
    return [t for t in tools if shutil.which(t) is None]


def require_tools(test_case_class):
    """Skips the whole test class when the X tools are not installed."""
    missing = missing_tools()
    if missing:
        return unittest.skip("missing tools: " + ", ".join(missing))(test_case_class)
    return test_case_class


def require(*tools):
    """Skips the running test when one of `tools` is not installed."""
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        raise unittest.SkipTest("missing tools: " + ", ".join(missing))


# Where the main window's controls are, from the top-left corner of its
# client area: the Advanced group button, the Information group button and
# the row of the page tabs.
ADVANCED = (566, 88)
INFORMATION = (450, 48)
TAB_Y = 63 + 2 + 27


def tab_center(i):
    """The middle of the i-th tab of the page tab strip."""
    return (24 + 2 + i * 63 + 31, TAB_Y)


# The shutdown prompt's window title.
PROMPT_TITLE = "Corvane - Shutdown"


# What CTest takes for "skipped" (SKIP_RETURN_CODE).
SKIP_EXIT_CODE = 77


def main():
    """Runs the calling script's tests.  A test that could not run because a
    tool is missing is a skip: on a developer's machine the script then ends
    with 77, which CTest shows as skipped rather than passed; under CI=true
    it is a failure, since CI must run every test."""
    result = unittest.main(exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped:
        reasons = sorted({reason for _, reason in result.skipped})
        if os.environ.get("CI", "").lower() in ("true", "1", "yes"):
            print("CI=true: tests that could not run fail the run: " + "; ".join(reasons),
                  file=sys.stderr)
            sys.exit(1)
        print("skipped: " + "; ".join(reasons), file=sys.stderr)
        sys.exit(SKIP_EXIT_CODE)
    sys.exit(0)


class TraceReceiver:
    """Binds $XDG_RUNTIME_DIR/MfxTraceWindow and collects the trace lines."""

    def __init__(self, runtime_dir):
        self.path = os.path.join(runtime_dir, "MfxTraceWindow")
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.sock.bind(self.path)
        self.sock.settimeout(0.2)
        self.lines = []
        self.lock = threading.Lock()
        self.running = True
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while self.running:
            try:
                data = self.sock.recv(4096)
            except socket.timeout:
                continue
            except OSError:
                break
            with self.lock:
                self.lines.append(data.decode("latin-1"))

    def snapshot(self):
        with self.lock:
            return list(self.lines)

    def close(self):
        self.running = False
        self.thread.join(timeout=1)
        self.sock.close()


# A plain window for the tests to put over the program's: name, position and
# size from the command line; it stays until it is ended.
COVER_WINDOW = r"""
import sys
from Xlib import X, Xutil, display
d = display.Display()
screen = d.screen()
x, y, w, h = (int(v) for v in sys.argv[1:5])
win = screen.root.create_window(x, y, w, h, 0, screen.root_depth, X.InputOutput,
                                X.CopyFromParent, background_pixel=screen.white_pixel,
                                event_mask=X.ExposureMask)
win.set_wm_name(sys.argv[5])
win.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=x, y=y, width=w, height=h)
win.map()
d.flush()
while True:
    d.next_event()
"""


# A top panel of xfce4-panel holding only its status tray, which hosts both
# StatusNotifier items and XEmbed icons.  Read by xfconfd from the session's
# XDG_CONFIG_HOME, so the panel starts without its first-run question.
XFCE_PANEL_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="icon-size" type="uint" value="16"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""

# A waybar at the top of the screen with only its tray, the StatusNotifier
# watcher and host of a sway desktop.
WAYBAR_CONFIG = """{"layer": "top", "position": "top", "height": 26, "modules-left": [],
 "modules-center": [], "modules-right": ["tray"], "tray": {"icon-size": 18, "spacing": 4}}
"""

SNI_WATCHER = "org.kde.StatusNotifierWatcher"
SNI_ITEM = "org.kde.StatusNotifierItem"

# A session bus without the same-user rule; EXTERNAL still names each peer.
OPEN_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


# org.a11y.Bus on a bus of its own: "the accessibility bus is this one".
A11Y_BUS_SERVICE = r"""
import sys
import dbus, dbus.bus, dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib
DBusGMainLoop(set_as_default=True)
address = sys.argv[1]
class Launcher(dbus.service.Object):
    @dbus.service.method("org.a11y.Bus", out_signature="s")
    def GetAddress(self):
        return address
    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return dbus.Boolean(True)
bus = dbus.bus.BusConnection(address)
name = dbus.service.BusName("org.a11y.Bus", bus)
Launcher(bus, "/org/a11y/bus")
GLib.MainLoop().run()
"""


class Session:
    """One private desktop: X server, tray host, buses, folders.

    tray: start the tray host before the program.  wm: "openbox" to run a
    real window manager on the display (started before the tray host).
    desktop: None for Xvfb with trayer (an XEmbed tray); "xfce" for Xvfb
    with openbox and a top xfce4-panel (a StatusNotifier host); "sway" for
    a headless sway with Xwayland and waybar's tray (a StatusNotifier host
    on Wayland)."""

    def __init__(self, tray=True, scenario=DEFAULT_SCENARIO, screen="1024x768x24", wm=None,
                 desktop=None):
        if desktop not in (None, "xfce", "sway"):
            raise ValueError("unknown desktop %r" % desktop)
        self.tray = tray
        self.desktop = desktop
        self.wm = "openbox" if desktop == "xfce" else wm
        self.scenario_text = scenario
        self.screen = screen
        self.procs = []
        self.program = None

    # -- set-up -----------------------------------------------------------
    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix="corvane-e2e-")
        self.runtime_dir = os.path.join(self.tmp, "run")
        self.state_dir = os.path.join(self.tmp, "state")
        self.home = os.path.join(self.tmp, "home")
        for d in (self.runtime_dir, self.state_dir, self.home):
            os.makedirs(d, mode=0o700)
        os.chmod(self.runtime_dir, 0o700)
        self.scenario_path = os.path.join(self.tmp, "scenario.sim")
        if self.scenario_text is not None:
            self.write_scenario(self.scenario_text)
        try:
            if self.desktop == "sway":
                self._start_session_bus()
                self._start_sway()
            else:
                self._start_x()
                self._start_session_bus()
            self._start_netns()
            if self.wm:
                self._start_wm()
            if self.tray:
                self._start_tray()
            self.trace = TraceReceiver(self.runtime_dir)
        except Exception:
            self.__exit__(None, None, None)
            raise
        return self

    def _spawn(self, args, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        proc = subprocess.Popen(args, env=kwargs.pop("env", self.env()), **kwargs)
        self.procs.append(proc)
        return proc

    def _start_x(self):
        read_fd, write_fd = os.pipe()
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.screen, "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(proc)
        os.close(write_fd)
        number = b""
        deadline = time.time() + 15
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def _start_session_bus(self):
        address = "unix:path=" + os.path.join(self.tmp, "session-bus")
        self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address],
                    env=self.base_env())
        self.session_bus = address
        wait_for(lambda: os.path.exists(os.path.join(self.tmp, "session-bus")), 10, "session bus")

    def _start_netns(self):
        # The single-instance lock is an abstract socket, which is per network
        # namespace: each session gets its own so tests never meet a Corvane
        # that runs on this machine outside them.
        self.netns_pid = None
        if os.geteuid() == 0 and shutil.which("unshare") and shutil.which("nsenter"):
            proc = self._spawn(["unshare", "-n", "sleep", "infinity"])
            deadline = time.time() + 5
            while time.time() < deadline:
                try:
                    if os.readlink("/proc/%d/ns/net" % proc.pid) != os.readlink("/proc/self/ns/net"):
                        self.netns_pid = proc.pid
                        break
                except OSError:
                    pass
                time.sleep(0.02)

    def _start_wm(self):
        if self.wm != "openbox":
            raise ValueError("unknown window manager %r" % self.wm)
        if shutil.which("openbox") is None:
            raise unittest.SkipTest("openbox is not installed")
        wm = self._spawn(["openbox", "--sm-disable"])
        # Ready once it has announced itself on the root window.
        wait_for(lambda: wm.poll() is not None or self.root_property("_NET_SUPPORTING_WM_CHECK"),
                 15, "the window manager")
        if wm.poll() is not None:
            raise AssertionError("the window manager ended at start")

    def start_tray(self):
        """Starts the tray host on a running session (one started tray=False)."""
        self._start_tray()

    def _start_tray(self):
        if self.desktop == "xfce":
            self._start_xfce_panel()
            return
        if self.desktop == "sway":
            self._start_waybar()
            return
        require("trayer")
        # The tray host must own the selection before the program starts.  On
        # a loaded machine trayer now and then dies before it shows its panel:
        # start it again rather than fail the test on the host's account.
        for attempt in range(3):
            tray = self._spawn(["trayer", "--edge", "bottom", "--align", "right", "--widthtype",
                                "request", "--height", "24", "--transparent", "false",
                                "--SetDockType", "true"])
            deadline = time.time() + 15
            while time.time() < deadline and tray.poll() is None:
                if self.xprop_root_has_tray():
                    return
                time.sleep(0.05)
            if tray.poll() is None:
                tray.terminate()
                tray.wait(timeout=5)
        raise AssertionError("the tray host did not start")

    def _start_sway(self):
        require("sway", "swaymsg", "Xwayland", "grim")
        width, height = self.screen.split("x")[:2]
        env_file = os.path.join(self.tmp, "sway-env")
        config = os.path.join(self.tmp, "sway.conf")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 resolution %sx%s\n" % (width, height))
            # Xwayland at once, not at the first X client: the tests read
            # its display from sway's environment.
            f.write("xwayland force\n")
            f.write("exec sh -c 'echo \"$DISPLAY $WAYLAND_DISPLAY\" > %s.new && mv %s.new %s'\n"
                    % (env_file, env_file, env_file))
        env = self.base_env()
        env.update({"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
                    "WLR_RENDERER": "pixman", "WLR_HEADLESS_OUTPUTS": "1"})
        args = ["sway", "-c", config]
        if os.geteuid() == 0:
            # sway refuses to start while it could become root again.  In a
            # user namespace of its own, root is not mapped and the one user
            # that is lets Xwayland's keymap compiler drop to it as usual.
            require("unshare")
            args = ["unshare", "--user", "--map-user=65534", "--map-group=65534"] + args
        log = open(os.path.join(self.tmp, "sway.log"), "wb")
        sway = self._spawn(args, env=env, stdout=log, stderr=subprocess.STDOUT)
        log.close()
        wait_for(lambda: sway.poll() is not None or os.path.exists(env_file), 15, "sway")
        if sway.poll() is not None:
            raise AssertionError("sway ended at start:\n" + self.file_text("sway.log"))
        with open(env_file) as f:
            names = f.read().split()
        if len(names) != 2:
            raise AssertionError("sway started without Xwayland:\n" + self.file_text("sway.log"))
        self.display, self.wayland_display = names
        sockets = [n for n in os.listdir(self.runtime_dir) if n.startswith("sway-ipc.")]
        self.sway_socket = os.path.join(self.runtime_dir, sockets[0]) if sockets else None
        # Xwayland is ready once it answers an X client.
        wait_for(lambda: subprocess.run(["xwininfo", "-root"], env=self.env(),
                                        capture_output=True).returncode == 0,
                 15, "Xwayland")

    def _start_waybar(self):
        require("waybar")
        config = os.path.join(self.tmp, "waybar.json")
        with open(config, "w") as f:
            f.write(WAYBAR_CONFIG)
        log = open(os.path.join(self.tmp, "waybar.log"), "wb")
        self._spawn(["waybar", "-c", config], stdout=log, stderr=subprocess.STDOUT)
        log.close()
        wait_for(lambda: self.bus_has_owner(SNI_WATCHER), 20, "waybar's tray")

    def _start_xfce_panel(self):
        require("xfce4-panel")
        folder = os.path.join(self.home, ".config", "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "xfce4-panel.xml"), "w") as f:
            f.write(XFCE_PANEL_CONFIG)
        log = open(os.path.join(self.tmp, "xfce4-panel.log"), "wb")
        self.panel = self._spawn(["xfce4-panel"], stdout=log, stderr=subprocess.STDOUT)
        log.close()
        # Ready once its tray serves StatusNotifier items and the window
        # manager has taken the panel's strut off the work area.
        wait_for(lambda: self.bus_has_owner(SNI_WATCHER) and self.work_area()[1] > 0, 20,
                 "xfce4-panel")

    def file_text(self, name):
        try:
            with open(os.path.join(self.tmp, name), "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    # -- StatusNotifier hosts ---------------------------------------------
    def bus_has_owner(self, name):
        out = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
            env=self.env(), capture_output=True, text=True, timeout=10).stdout
        return "boolean true" in out

    def tray_items(self):
        """(service, object path) of every StatusNotifier item the host's
        watcher has registered."""
        out = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=" + SNI_WATCHER,
             "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
             "string:" + SNI_WATCHER, "string:RegisteredStatusNotifierItems"],
            env=self.env(), capture_output=True, text=True, timeout=10).stdout
        items = []
        for line in out.splitlines():
            line = line.strip()
            if line.startswith('string "'):
                item = line[len('string "'):-1]
                service, slash, path = item.partition("/")
                items.append((service, slash + path if slash else "/StatusNotifierItem"))
        return items

    def wait_tray_item(self, timeout=15):
        found = []

        def check():
            found[:] = self.tray_items()
            return bool(found)
        wait_for(check, timeout, "a StatusNotifier item")
        return found[0]

    def activate_tray_item(self, item, times=1, gap=0.08):
        """Calls the item's Activate as a host does for a click; `times`
        calls `gap` seconds apart, as xfce4-panel does for a double-click."""
        service, path = item
        for i in range(times):
            if i:
                time.sleep(gap)
            subprocess.run(["dbus-send", "--session", "--type=method_call", "--dest=" + service,
                            path, SNI_ITEM + ".Activate", "int32:0", "int32:0"],
                           env=self.env(), check=True, timeout=10)

    def watch_signals(self, member):
        """Starts recording the session bus's StatusNotifier `member` signals;
        returns a function that counts those seen so far."""
        require("dbus-monitor")
        record = os.path.join(self.tmp, "signals-%s-%d" % (member, len(self.procs)))
        with open(record, "wb") as out:
            self._spawn(["dbus-monitor", "--session",
                         "type='signal',interface='%s',member='%s'" % (SNI_ITEM, member)],
                        stdout=out)

        def count():
            with open(record, "rb") as f:
                return f.read().decode("utf-8", "replace").count("member=" + member)
        return count

    def work_area(self):
        """The root window's _NET_WORKAREA for the first desktop as
        (x, y, width, height); the whole screen while no one set it."""
        area = self.root_property("_NET_WORKAREA")
        if len(area) >= 4:
            return tuple(area[:4])
        d = self.open_x()
        try:
            screen = d.screen()
            return (0, 0, screen.width_in_pixels, screen.height_in_pixels)
        finally:
            d.close()

    def focused_window(self):
        """The X window that has the keyboard focus."""
        return self.x("xdotool", "getwindowfocus", check=False).strip()

    def type_keys(self, *keys):
        """Types `keys` (xdotool names, "shift+Return" with a modifier) into
        the X window that has the keyboard.  Under Xwayland too: the
        compositor's virtual keyboards come and go with each typing client,
        and Xwayland loses the keys sent while one is being set up."""
        self.x("xdotool", "key", *keys)

    def xprop_root_has_tray(self):
        out = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env(), capture_output=True,
                             text=True).stdout
        return "panel" in out

    def base_env(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DBUS_", "XDG_", "QT_", "SENVIK_", "CORVANE_STATE"))}
        env.update({
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_STATE_HOME": os.path.join(self.home, ".local/state"),
            # Fail closed: no test reaches a real logind unless it starts its own.
            "DBUS_SYSTEM_BUS_ADDRESS": "unix:path=" + os.path.join(self.tmp, "no-system-bus"),
            "LC_ALL": "C.UTF-8",
        })
        return env

    def env(self, **extra):
        env = self.base_env()
        if hasattr(self, "display"):
            env["DISPLAY"] = self.display
        if hasattr(self, "session_bus"):
            env["DBUS_SESSION_BUS_ADDRESS"] = self.session_bus
        if getattr(self, "wayland_display", None):
            env["WAYLAND_DISPLAY"] = self.wayland_display
            env["XDG_SESSION_TYPE"] = "wayland"
            if self.sway_socket:
                env["SWAYSOCK"] = self.sway_socket
        env["CORVANE_STATE_DIR"] = self.state_dir
        env["QT_QPA_PLATFORM"] = "xcb"
        env["SENVIK_SIMULATE"] = self.scenario_path
        env.update({k: v for k, v in extra.items() if v is not None})
        for k, v in extra.items():
            if v is None:
                env.pop(k, None)
        return env

    # -- the program ------------------------------------------------------
    def in_netns(self, args):
        """`args` wrapped to run in the session's network namespace, where
        the program's instance socket lives."""
        if self.netns_pid:
            return ["nsenter", "--net=/proc/%d/ns/net" % self.netns_pid, "--"] + list(args)
        return list(args)

    def start(self, cwd=None, program=CORVANE, wrapper=(), args=(), **env_extra):
        """Starts Corvane (behind `wrapper`, e.g. umockdev-run) with the
        command-line arguments `args`; returns the Popen.  Its output goes to
        a file, see log()."""
        log_path = os.path.join(self.tmp, "corvane-%d.log" % len(self.procs))
        args = self.in_netns(list(wrapper) + [program] + list(args))
        with open(log_path, "wb") as log:
            proc = self._spawn(args, env=self.env(**env_extra),
                               cwd=cwd or os.path.join(SOURCE_DIR, "res"), stdout=log,
                               stderr=subprocess.STDOUT)
        proc.log_path = log_path
        if self.program is None:
            self.program = proc
        return proc

    def log(self, proc=None):
        with open((proc or self.program).log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_trace(self, text, timeout=10):
        wait_for(lambda: any(text in line for line in self.trace.snapshot()), timeout,
                 "trace line %r (have %r)" % (text, self.trace.snapshot()[-5:]))

    def write_scenario(self, text):
        """Replaces the scenario file by rename, as an editor would."""
        tmp = self.scenario_path + ".new"
        with open(tmp, "w") as f:
            f.write(text)
        os.rename(tmp, self.scenario_path)

    # -- X helpers --------------------------------------------------------
    def x(self, *args, check=True):
        return subprocess.run(list(args), env=self.env(), capture_output=True, text=True,
                              check=check, timeout=30).stdout

    def windows(self, name, visible=True):
        args = ["xdotool", "search"]
        if visible:
            args.append("--onlyvisible")
        args += ["--name", "^%s$" % name]
        out = self.x(*args, check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, name, timeout=10, visible=True):
        found = []

        def check():
            found[:] = self.windows(name, visible)
            return bool(found)
        wait_for(check, timeout, "window %r" % name)
        return found[0]

    def geometry(self, window):
        """(x, y, width, height) of a window, in root coordinates."""
        return parse_geometry(self.x("xwininfo", "-id", str(window)))

    def tray_icons(self):
        """Windows embedded in the tray host's panel (the program's icon)."""
        out = self.x("xwininfo", "-root", "-tree")
        icons = []
        in_panel = False
        panel_indent = 0
        for line in out.splitlines():
            stripped = line.lstrip()
            indent = len(line) - len(stripped)
            if '"panel"' in stripped:
                in_panel, panel_indent = True, indent
                continue
            if in_panel:
                if indent <= panel_indent:
                    in_panel = False
                    continue
                parts = stripped.split()
                # Trayer wraps each icon in a socket window of its own with no
                # class; the program's icon window carries its class.
                if parts and parts[0].startswith("0x") and '("' in stripped:
                    size = [p for p in parts if "x" in p and "+" in p]
                    if size and size[0].split("+")[0] in ("22x22", "24x24", "20x20", "16x16"):
                        icons.append(int(parts[0], 16))
        return icons

    def wait_tray_icon(self, timeout=10):
        """The icon once it is embedded: mapped, and at the same place on two
        looks in a row (the panel lays its icons out after it takes them),
        so a click aimed at it lands on it."""
        found = []
        last = []

        def check():
            found[:] = self.tray_icons()
            if not found:
                return False
            info = self.x("xwininfo", "-id", str(found[0]), check=False)
            place = parse_geometry(info) if "IsViewable" in info else None
            steady = place is not None and last == [place]
            last[:] = [place]
            return steady
        wait_for(check, timeout, "tray icon")
        return found[0]

    def fake_opener(self):
        """A stand-in for the desktop's opener (xdg-open) that records what it
        was asked to open.  Returns (PATH with it first, the record file)."""
        bin_dir = os.path.join(self.tmp, "fake-bin")
        os.makedirs(bin_dir)
        record = os.path.join(self.tmp, "opened")
        opener = os.path.join(bin_dir, "xdg-open")
        with open(opener, "w") as f:
            f.write("#!/bin/sh\necho \"$@\" > %s\n" % record)
        os.chmod(opener, 0o755)
        return bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin"), record

    def open_bus(self):
        """A bus that every user of the machine may join, which also names
        itself as the accessibility bus (org.a11y.Bus): the session and
        accessibility bus of a program run as another user, whom the session
        bus turns away.  Returns its address."""
        folder = os.path.join(self.tmp, "open-bus")
        os.makedirs(folder)
        socket_path = os.path.join(folder, "socket")
        config = os.path.join(folder, "bus.conf")
        with open(config, "w") as f:
            f.write(OPEN_BUS_CONFIG % socket_path)
        self._spawn(["dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile"],
                    env=self.base_env())
        wait_for(lambda: os.path.exists(socket_path), 10, "the open bus")
        os.chmod(folder, 0o755)
        os.chmod(socket_path, 0o777)
        address = "unix:path=" + socket_path
        self._spawn(["/usr/bin/python3", "-c", A11Y_BUS_SERVICE, address], env=self.base_env())
        import dbus
        bus = dbus.bus.BusConnection(address)
        try:
            wait_for(lambda: bus.name_has_owner("org.a11y.Bus"), 10, "org.a11y.Bus")
        finally:
            bus.close()
        return address

    def program_with_libraries(self, name, libraries):
        """A copy of the program in <tmp>/<name>/bin with only `libraries` in
        the lib/ folder beside it, where its RUNPATH looks: a library given
        as a bare name comes from the build's lib/, one with a folder as it
        is.  Returns the program's path."""
        root = os.path.join(self.tmp, name)
        os.makedirs(os.path.join(root, "bin"))
        os.makedirs(os.path.join(root, "lib"))
        program = os.path.join(root, "bin", "corvane")
        shutil.copy(CORVANE, program)
        for library in libraries:
            source = library if os.sep in library else os.path.join(BUILD_DIR, "lib", library)
            shutil.copy(source, os.path.join(root, "lib", os.path.basename(library)))
        return program

    def open_advanced(self, icon_timeout=15):
        """Opens the main window from the tray icon and selects the Advanced
        view: (window, x, y) with the window's top-left corner."""
        icon = self.wait_tray_icon(timeout=icon_timeout)
        self.double_click(icon)
        frame = self.wait_window("Corvane")
        time.sleep(0.5)
        x, y = self.geometry(frame)[:2]
        self.click_at(x + ADVANCED[0], y + ADVANCED[1])
        return frame, x, y

    def double_click(self, window):
        x, y, w, h = self.geometry(window)
        self.x("xdotool", "mousemove", str(x + w // 2), str(y + h // 2))
        time.sleep(0.1)
        self.x("xdotool", "click", "--repeat", "2", "--delay", "80", "1")

    def right_click(self, window):
        x, y, w, h = self.geometry(window)
        self.x("xdotool", "mousemove", str(x + w // 2), str(y + h // 2))
        time.sleep(0.1)
        self.x("xdotool", "click", "3")

    def click_at(self, x, y, button=1):
        self.x("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.05)
        self.x("xdotool", "click", str(button))

    def press_at(self, x, y):
        self.x("xdotool", "mousemove", str(x), str(y), "mousedown", "1")

    def release(self):
        self.x("xdotool", "mouseup", "1")

    def key(self, window, *keys):
        """Focuses `window` (there is no window manager) and types `keys`."""
        self.x("xdotool", "windowfocus", "--sync", str(window))
        self.x("xdotool", "key", *keys)

    def close_window(self, window):
        """Asks a window to close the way a window manager's close button does
        (WM_DELETE_WINDOW), since the private X server runs none."""
        from Xlib import X, protocol
        d = self.open_x()
        try:
            win = d.create_resource_object("window", window)
            protocols = d.intern_atom("WM_PROTOCOLS")
            delete = d.intern_atom("WM_DELETE_WINDOW")
            event = protocol.event.ClientMessage(window=win, client_type=protocols,
                                                 data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            win.send_event(event, event_mask=X.NoEventMask)
            # A round trip, not a flush: a connection closed right after its
            # last request now and then loses that request in the X server,
            # and the close never reaches the program.
            d.sync()
        finally:
            d.close()

    def open_x(self):
        """An Xlib connection to the session's display; the caller closes it."""
        from Xlib import display
        from Xlib.protocol import display as protocol_display, event
        # python-xlib keeps the extension events of every display it opened
        # in one table for the whole process; a server that numbers its
        # extensions otherwise (Xwayland after Xvfb) would clash with them.
        protocol_display.Display.event_classes = event.event_class.copy()
        return display.Display(self.display)

    def root_property(self, name):
        """The root window's 32-bit property `name` as a list (empty when unset)."""
        from Xlib import X
        d = self.open_x()
        try:
            prop = d.screen().root.get_full_property(d.intern_atom(name), X.AnyPropertyType)
            return list(prop.value) if prop else []
        finally:
            d.close()

    def stacking(self):
        """The managed windows from bottom to top, as the window manager
        keeps them in _NET_CLIENT_LIST_STACKING."""
        return self.root_property("_NET_CLIENT_LIST_STACKING")

    def window_types(self, window):
        """Names of a window's _NET_WM_WINDOW_TYPE atoms."""
        from Xlib import X
        d = self.open_x()
        try:
            win = d.create_resource_object("window", window)
            prop = win.get_full_property(d.intern_atom("_NET_WM_WINDOW_TYPE"), X.AnyPropertyType)
            return [d.get_atom_name(a) for a in prop.value] if prop else []
        finally:
            d.close()

    def top_window(self):
        """The topmost managed window that is not a dock (the tray host's
        panel stays above the others by its type)."""
        for window in reversed(self.stacking()):
            if "_NET_WM_WINDOW_TYPE_DOCK" not in self.window_types(window):
                return window
        return None

    def cover_window(self, x, y, w, h, name="Cover"):
        """Opens a plain window of its own at (x, y), w x h, and waits for it."""
        self._spawn(["/usr/bin/python3", "-c", COVER_WINDOW, str(x), str(y), str(w), str(h),
                     name])
        return self.wait_window(name)

    def set_screen_size(self, width, height):
        """Changes the screen's size through RANDR, as a monitor change would."""
        from Xlib.ext import randr
        d = self.open_x()
        try:
            root = d.screen().root
            res = randr.get_screen_resources(root)
            output, crtc = res.outputs[0], res.crtcs[0]
            mode = next((m.id for m in res.modes if (m.width, m.height) == (width, height)), None)
            if mode is None:
                name = "%dx%d" % (width, height)
                info = dict(id=0, width=width, height=height, dot_clock=0, h_sync_start=0,
                            h_sync_end=0, h_total=width, h_skew=0, v_sync_start=0, v_sync_end=0,
                            v_total=height, name_length=len(name), flags=0)
                mode = randr.create_mode(root, info, name).mode
                randr.add_output_mode(d, output, mode)
            current = randr.get_crtc_info(d, crtc, res.config_timestamp)
            size_mm = (int(width * 0.254), int(height * 0.254))
            # The screen always holds the output: shrink the output first,
            # grow the screen first.
            if width * height < current.width * current.height:
                randr.set_crtc_config(d, crtc, res.config_timestamp, 0, 0, mode, randr.Rotate_0,
                                      [output])
                randr.set_screen_size(root, width, height, *size_mm)
            else:
                randr.set_screen_size(root, width, height, *size_mm)
                randr.set_crtc_config(d, crtc, res.config_timestamp, 0, 0, mode, randr.Rotate_0,
                                      [output])
            d.sync()
        finally:
            d.close()

    def screenshot(self, path):
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        if self.desktop == "sway":
            # The compositor's picture: Wayland surfaces (the bar) as well as
            # Xwayland's windows.
            self.x("grim", path)
        else:
            self.x("import", "-window", "root", path)

    def pixel(self, x, y):
        """RGB of one screen pixel."""
        out = subprocess.run(["import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y),
                              "-depth", "8", "rgb:-"], env=self.env(), capture_output=True,
                             timeout=30).stdout
        return tuple(out[:3])

    def window_image(self, window):
        """The RGB bytes of what a window shows on screen."""
        return subprocess.run(["import", "-window", str(window), "-depth", "8", "rgb:-"],
                              env=self.env(), capture_output=True, timeout=30).stdout

    # -- tear-down --------------------------------------------------------
    def stop_program(self, proc=None, timeout=5):
        proc = proc or self.program
        if proc and proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()

    def __exit__(self, *exc):
        if hasattr(self, "trace"):
            self.trace.close()
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=3)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        keep = os.environ.get("CORVANE_E2E_KEEP")
        if not keep:
            shutil.rmtree(self.tmp, ignore_errors=True)
        return False


def parse_geometry(out):
    """(x, y, width, height) from xwininfo's answer for one window."""
    values = {}
    for line in out.splitlines():
        line = line.strip()
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            if line.startswith(key + ":"):
                values[key] = int(line.split(":")[1])
    return (values["Absolute upper-left X"], values["Absolute upper-left Y"],
            values["Width"], values["Height"])


def wait_for(predicate, timeout, what):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if predicate():
            return
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def artifacts_dir():
    """Where screenshots go: $CORVANE_ARTIFACTS or build/e2e-artifacts."""
    path = os.environ.get("CORVANE_ARTIFACTS", os.path.join(BUILD_DIR, "e2e-artifacts"))
    os.makedirs(path, exist_ok=True)
    return path
