"""The Debian packages, end to end: build them (scripts/package, which also
runs lintian), install them on this machine, start the installed program the
ways a user does, compile a C caller against corvane-dev, then purge and
check that nothing of the packages is left but the user's settings.

It installs system-wide, so it runs as root on a disposable machine only,
and refuses to touch a corvane package that was installed before it.  The
packages are always purged at the end, whatever failed.
"""
import glob
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/e2e"))
import harness  # noqa: E402
from harness import Session, wait_for  # noqa: E402

PACKAGES = ("corvane", "corvane-dev")
OUT = os.path.join(harness.BUILD_DIR, "packages")
DESKTOP_ENTRY = "/usr/share/applications/org.corvane.Corvane.desktop"
AUTOSTART_ENTRY = "/etc/xdg/autostart/org.corvane.Corvane.desktop"
HELP_PAGE = "/usr/share/corvane/Picture/Kestra.HTML"


def installed(package):
    out = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package],
                         capture_output=True, text=True).stdout
    return "installed" in out.split()


def run(args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s%s" % (" ".join(args), result.returncode,
                                                        result.stdout, result.stderr))
    return result.stdout


def apt_env():
    env = dict(os.environ)
    env["DEBIAN_FRONTEND"] = "noninteractive"
    return env


@harness.require_tools
class InstalledPackage(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        missing = [t for t in ("dpkg-buildpackage", "lintian", "apt-get", "cc", "pkg-config",
                               "trayer") if shutil.which(t) is None]
        if missing:
            raise unittest.SkipTest("missing tools: " + ", ".join(missing))
        if os.geteuid() != 0:
            raise unittest.SkipTest("installing the packages needs root (a disposable machine)")
        if any(installed(p) for p in PACKAGES):
            raise unittest.SkipTest("a corvane package is already installed; this test installs "
                                    "and purges its own")
        env = dict(os.environ, CORVANE_BUILD=harness.BUILD_DIR, CORVANE_PACKAGE_OUT=OUT)
        build = subprocess.run([os.path.join(harness.SOURCE_DIR, "scripts/package")], env=env,
                               capture_output=True, text=True)
        sys.stderr.write(build.stderr)
        if build.returncode != 0:
            raise AssertionError("scripts/package failed:\n" + build.stdout + build.stderr)
        debs = [glob.glob(os.path.join(OUT, "%s_*.deb" % p)) for p in PACKAGES]
        assert all(len(d) == 1 for d in debs), debs
        cls.addClassCleanup(cls.purge)
        run(["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + [d[0] for d in debs],
            env=apt_env())
        cls.files = {p: run(["dpkg-query", "-L", p]).split("\n") for p in PACKAGES}

    @classmethod
    def purge(cls):
        present = [p for p in PACKAGES if installed(p)]
        if present:
            subprocess.run(["apt-get", "purge", "-y", "-qq"] + present, env=apt_env(),
                           capture_output=True)

    def test_layout_and_entries(self):
        triplet = run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"]).strip()
        private = "/usr/lib/%s/corvane" % triplet
        files = set(self.files["corvane"])
        expected = (["/usr/bin/corvane", "/usr/bin/tabulo-dump", "/usr/bin/pellix-info",
                     "/usr/bin/devrin-list", HELP_PAGE, DESKTOP_ENTRY, AUTOSTART_ENTRY,
                     "/usr/share/corvane/demo/w83627hf.sim",
                     "/usr/share/metainfo/org.corvane.Corvane.metainfo.xml",
                     "/usr/share/icons/hicolor/scalable/apps/corvane.svg"]
                    + ["%s/%s" % (private, name) for name in
                       ["libsenvik.so", "libtabulo.so", "DMI.INI", "libpellix.so", "quillon.ini",
                        "libdevrin.so"]]
                    + ["/usr/share/icons/hicolor/%dx%d/apps/corvane.png" % (s, s)
                       for s in (16, 22, 32, 48)]
                    + ["/usr/share/man/man1/%s.1.gz" % page for page in
                       ["corvane", "tabulo-dump", "pellix-info", "devrin-list"]])
        self.assertEqual(sorted(set(expected) - files), [])
        dev = set(self.files["corvane-dev"])
        for library in ["senvik", "tabulo", "pellix", "devrin"]:
            self.assertIn("/usr/include/%s/%s.h" % (library, library), dev)
            self.assertIn("/usr/lib/%s/pkgconfig/%s.pc" % (triplet, library), dev)
        for program in ["corvane", "tabulo-dump", "pellix-info", "devrin-list"]:
            dynamic = run(["readelf", "-d", "/usr/bin/" + program])
            self.assertIn("[$ORIGIN/../lib/%s/corvane]" % triplet, dynamic)
        # The libraries resolve from / too (a tool that links one directly).
        run(["/usr/bin/devrin-list"], cwd="/")
        run(["desktop-file-validate", DESKTOP_ENTRY, AUTOSTART_ENTRY])
        run(["appstreamcli", "validate", "--no-net",
             "/usr/share/metainfo/org.corvane.Corvane.metainfo.xml"])
        self.assertIn("sensors-detect", run(["man", "-P", "cat", "corvane"],
                                            env=dict(os.environ, MANWIDTH="80")))

    def test_installed_program_from_root_folder(self):
        with Session() as s:
            # Help goes to the desktop's opener; a stand-in records the page.
            path, record = s.fake_opener()
            proc = s.start(cwd="/", program="/usr/bin/corvane", PATH=path)
            icon = s.wait_tray_icon(timeout=20)
            s.double_click(icon)
            frame = s.wait_window("Corvane")
            time.sleep(0.5)
            x, y = s.geometry(frame)[:2]
            s.screenshot(os.path.join(harness.artifacts_dir(), "package-installed.png"))
            s.click_at(x + 566, y + 119)           # the middle of the Help button
            wait_for(lambda: os.path.exists(record), 10, "the opener to run")
            with open(record) as f:
                self.assertIn(HELP_PAGE, f.read())
            s.stop_program(proc)
            self.assertTrue(os.path.exists(os.path.join(s.state_dir, "registry.db")))

    def test_without_a_chip_it_names_the_installed_demo_scenario(self):
        harness.require("umockdev-run")
        with Session(scenario=None) as s:
            # An empty /sys: libsensors finds no chip at all.
            proc = s.start(cwd="/", program="/usr/bin/corvane", wrapper=["umockdev-run", "--"],
                           SENVIK_SIMULATE=None)
            box = s.wait_window("Corvane", timeout=15)
            wait_for(lambda: "Chipset not supported" in s.log(proc), 5, "stderr text")
            self.assertIn("SENVIK_SIMULATE=/usr/share/corvane/demo/w83627hf.sim", s.log(proc))
            s.key(box, "Return")
            self.assertEqual(proc.wait(timeout=10), 255)

    def test_desktop_entries_exec_line_starts_it(self):
        for entry in (DESKTOP_ENTRY, AUTOSTART_ENTRY):
            with self.subTest(entry=entry):
                with open(entry) as f:
                    line = next(l for l in f if l.startswith("Exec="))
                args = [a for a in shlex.split(line[len("Exec="):].strip())
                        if not a.startswith("%")]
                with Session() as s:
                    program = shutil.which(args[0], path=s.env()["PATH"])
                    self.assertEqual(program, "/usr/bin/corvane")
                    s.start(cwd=s.home, program=program, wrapper=())
                    s.wait_tray_icon(timeout=20)

    def test_dev_package_serves_a_c_caller(self):
        work = tempfile.mkdtemp(prefix="corvane-dev-")
        self.addCleanup(shutil.rmtree, work, True)
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "link_libraries.c")
        flags = run(["pkg-config", "--cflags", "--libs", "senvik", "tabulo", "pellix",
                     "devrin"]).split()
        program = os.path.join(work, "caller")
        run(["cc", "-std=c99", "-Wall", "-Wextra", "-Werror", "-pedantic", source, "-o",
             program] + flags, cwd=work)
        out = run([program], cwd="/", env=dict(
            os.environ, SENVIK_SIMULATE="/usr/share/corvane/demo/w83627hf.sim"))
        self.assertRegex(out, r"^w83627hf\S* 1[12]\.\d\n$")

    def test_zz_purge_leaves_only_the_settings(self):
        # Runs last (unittest sorts by name): the program has run and saved
        # its settings in a folder of its own; purge must not touch them.
        state = tempfile.mkdtemp(prefix="corvane-state-")
        self.addCleanup(shutil.rmtree, state, True)
        with Session() as s:
            proc = s.start(cwd="/", program="/usr/bin/corvane", CORVANE_STATE_DIR=state)
            s.wait_tray_icon(timeout=20)
            s.stop_program(proc)
        self.purge()
        for package in PACKAGES:
            self.assertFalse(installed(package), package)
            left = [p for p in self.files[package]
                    if p and os.path.lexists(p) and not os.path.isdir(p)]
            self.assertEqual(left, [], package)
        triplet = run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"]).strip()
        for folder in ["/usr/lib/%s/corvane" % triplet, "/usr/share/corvane",
                       "/usr/include/senvik"]:
            self.assertFalse(os.path.exists(folder), folder)
        self.assertTrue(os.path.exists(os.path.join(state, "registry.db")))


if __name__ == "__main__":
    harness.main()
