// The shipped library on machines faked with umockdev.  devrin-list (a C
// caller that walks classes and devices the way the program does) runs under
// umockdev-run; its answers are checked against what the fixture holds and
// against what lspci -mm and lsblk print for the same fixture.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "devrin/devrin.h"
#include "tests/support/run_program.h"

extern char** environ;

namespace {

using test_support::RunResult;

// Owns a uniquely named folder under the system temp folder and removes it with all of its
// contents when destroyed; removal errors are ignored.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "devrin-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place inside pattern's buffer, so path_ receives the name
        // that was actually created.
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload keeps a failing removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        // The unnamed ofstream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream((path_ / name).string(), std::ios::binary) << text;
        return (path_ / name).string();
    }
    // Only joins the name to the folder; no file is created.
    std::string Path(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Runs argv without a shell, standard output and error to files in dir;
// extraEnv entries are added to the environment.
RunResult RunProgram(const TempDir& dir, const std::vector<std::string>& argv,
                     const std::vector<std::string>& extraEnv = {}) {
    // The temp folder itself is where the output files of the run are kept.
    return test_support::RunProgram(dir.Path("."), argv, extraEnv);
}

// Splits on newlines; a trailing newline adds no empty last line, and a last line without a
// newline is still kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// One line of devrin-list output: key, class name and device name, in that order, separated by
// tabs.
struct Listed {
    std::string key;
    std::string className;
    std::string device;
    // Lets EXPECT_EQ compare whole vectors of listed devices element by element.
    bool operator==(const Listed& o) const {
        return key == o.key && className == o.className && device == o.device;
    }
};

// Lets gtest print both vectors readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Listed& l) {
    return out << l.key << " | " << l.className << " | " << l.device;
}

// Runs devrin-list on the machine described by the umockdev file and parses its stdout. Everything
// after the second tab, including any further tabs, belongs to the device name.
std::vector<Listed> ListDevices(const TempDir& dir, const std::string& description) {
    RunResult r = RunProgram(dir, {"umockdev-run", "-d", description, "--", DEVRIN_LIST});
    EXPECT_EQ(r.status, 0);
    std::vector<Listed> listed;
    for (const std::string& line : Lines(r.out)) {
        std::size_t tab1 = line.find('\t');
        std::size_t tab2 = line.find('\t', tab1 + 1);
        // A line with fewer than two tabs is reported as a failure and left out of the result.
        if (tab1 == std::string::npos || tab2 == std::string::npos) {
            ADD_FAILURE() << "malformed line: " << line;
            continue;
        }
        listed.push_back(
            {line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)});
    }
    return listed;
}

// The quoted fields of one `lspci -mm` line: class, vendor, device, ...
std::vector<std::string> QuotedFields(const std::string& line) {
    std::vector<std::string> fields;
    for (std::size_t open = line.find('"'); open != std::string::npos;
         open = line.find('"', open + 1)) {
        std::size_t close = line.find('"', open + 1);
        // An unmatched opening quote ends the scan without adding a field.
        if (close == std::string::npos)
            break;
        fields.push_back(line.substr(open + 1, close - open - 1));
        // Moving to the closing quote lets the loop's next search start after it; otherwise the
        // closing quote would be taken as the next opening one.
        open = close;
    }
    return fields;
}

bool Have(const char* tool) {
    // Asks the shell's `command -v`, which succeeds only when the tool is found on PATH; all
    // output is discarded.
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Keys of classes whose entries come from PCI functions; only those entries are compared with
// lspci's output.
const std::set<std::string> kPciKeys = {"Display", "MEDIA",   "Net",    "hdc",
                                        "fdc",     "Adapter", "SYSTEM", "Modem"};

class DesktopTest : public testing::Test {
protected:
    // Skipping here stops every fixture test before it tries to start umockdev-run.
    void SetUp() override {
        if (!Have("umockdev-run"))
            GTEST_SKIP() << "umockdev is not installed";
    }
    TempDir dir_;
    // DEVRIN_TEST_DATA is a string literal joined to the file name at compile time.
    const std::string desktop_ = DEVRIN_TEST_DATA "/desktop.umockdev";
};

TEST_F(DesktopTest, ClassesKeysAndNamesOfADesktop) {
    // Order matters: the list is compared element by element, in the order devrin-list prints
    // classes and devices.
    const std::vector<Listed> expected = {
        {"Display", "Display adapters", "Intel Corporation CoffeeLake-S GT2 [UHD Graphics 630]"},
        {"MEDIA", "Sound, video and game controllers", "Intel Corporation Cannon Lake PCH cAVS"},
        {"Net", "Network adapters", "Intel Corporation Ethernet Connection (7) I219-V"},
        {"hdc", "Storage controllers", "Intel Corporation Cannon Lake PCH SATA AHCI Controller"},
        {"hdc", "Storage controllers",
         "Samsung Electronics Co Ltd NVMe SSD Controller SM981/PM981/PM983"},
        {"Adapter", "Serial bus controllers",
         "Intel Corporation Cannon Lake PCH USB 3.1 xHCI Host Controller"},
        {"Adapter", "Serial bus controllers", "Intel Corporation Cannon Lake PCH SMBus Controller"},
        // Named from pci.ids: the fixture gives udev no names for the host bridge.
        {"SYSTEM", "System devices",
         "Intel Corporation 8th Gen Core Processor Host Bridge/DRAM Registers"},
        {"SYSTEM", "System devices", "Intel Corporation Cannon Lake PCH PCI Express Root Port #17"},
        {"Keyboard", "Keyboards", "Logitech USB Keyboard"},
        {"Mouse", "Mice and other pointing devices", "Logitech USB Optical Mouse"},
        {"Ports", "Ports (COM & LPT)", "Communications Port (ttyS0)"},
        {"Monitor", "Monitors", "DELL U2412M (HDMI-A-1)"},
        {"DiskDrive", "Disk drives", "Samsung SSD 860 EVO 1TB (1.0 TB)"},
        {"DiskDrive", "Disk drives", "Samsung SSD 970 EVO Plus 1TB (1.0 TB)"},
        {"CDROM", "DVD/CD-ROM drives", "HL-DT-ST DVDRAM GH24NSD1"},
    };
    EXPECT_EQ(ListDevices(dir_, desktop_), expected);
}

TEST_F(DesktopTest, PciNamesAreThoseLspciShows) {
    if (!Have("lspci"))
        GTEST_SKIP() << "lspci is not installed";
    // Multisets keep duplicate names and ignore order, since lspci orders by bus address.
    std::multiset<std::string> ours;
    for (const Listed& l : ListDevices(dir_, desktop_)) {
        if (kPciKeys.count(l.key) != 0)
            ours.insert(l.device);
    }
    RunResult r = RunProgram(dir_, {"umockdev-run", "-d", desktop_, "--", "lspci", "-mm"});
    ASSERT_EQ(r.status, 0);
    std::multiset<std::string> theirs;
    for (const std::string& line : Lines(r.out)) {
        std::vector<std::string> f = QuotedFields(line);
        ASSERT_GE(f.size(), 3u) << line;
        // In `lspci -mm` output, field 1 is the vendor and field 2 the device, joined by a space
        // in the same form as the listed names.
        theirs.insert(f[1] + " " + f[2]);
    }
    // The fixture holds nine PCI functions, matching the nine PCI entries expected in the desktop
    // listing.
    EXPECT_EQ(theirs.size(), 9u);
    EXPECT_EQ(ours, theirs);
}

TEST_F(DesktopTest, DiskModelsAreThoseLsblkShows) {
    if (!Have("lsblk"))
        GTEST_SKIP() << "lsblk is not installed";
    std::vector<Listed> listed = ListDevices(dir_, desktop_);
    // -P prints NAME="..." MODEL="..." pairs, so QuotedFields yields the kernel name and then the
    // model.
    RunResult r = RunProgram(dir_, {"umockdev-run", "-d", desktop_, "--", "lsblk", "-d", "-n", "-P",
                                    "-o", "NAME,MODEL"});
    ASSERT_EQ(r.status, 0);
    std::map<std::string, std::string> models;  // kernel name -> model
    for (const std::string& line : Lines(r.out)) {
        std::vector<std::string> f = QuotedFields(line);
        // Devices with an empty model are left out.
        if (f.size() == 2 && !f[1].empty())
            models[f[0]] = f[1];
    }
    // lsblk under umockdev does not see NVMe namespaces (umockdev links
    // /sys/dev/block only for devices in a block/ folder); nvme0n1 is checked
    // against the fixture's own model attribute in the test above.
    ASSERT_EQ(models.size(), 2u) << r.out;
    struct Case {
        const char* kernelName;
        const char* key;
    } cases[] = {{"sda", "DiskDrive"}, {"sr0", "CDROM"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kernelName);
        const std::string& model = models[c.kernelName];
        int matches = 0;
        for (const Listed& l : listed) {
            // The lsblk model must occur inside exactly one listed device of the given key, since
            // the listed name may carry a vendor and a size around it.
            if (l.key == c.key && l.device.find(model) != std::string::npos)
                ++matches;
        }
        EXPECT_EQ(matches, 1) << model;
    }
}

// Builds a umockdev description, device by device.
class Machine {
public:
    // Writes one record in umockdev's text form: the sysfs path, its properties, and its
    // attributes. Each attribute value gets a literal backslash-n, which stands for the newline a
    // sysfs file ends with. The blank line ends the record.
    Machine& Device(const std::string& path, const std::vector<std::string>& properties,
                    const std::vector<std::pair<std::string, std::string>>& attributes = {}) {
        text_ << "P: " << path << "\n";
        for (const std::string& p : properties)
            text_ << "E: " << p << "\n";
        for (const auto& [name, value] : attributes)
            text_ << "A: " << name << "=" << value << "\\n\n";
        text_ << "\n";
        return *this;
    }
    // Like Device, with an extra binary attribute whose bytes are given as hex digits.
    Machine& Binary(const std::string& path, const std::vector<std::string>& properties,
                    const std::vector<std::pair<std::string, std::string>>& attributes,
                    const std::string& name, const std::string& hex) {
        text_ << "P: " << path << "\n";
        for (const std::string& p : properties)
            text_ << "E: " << p << "\n";
        for (const auto& [n, value] : attributes)
            text_ << "A: " << n << "=" << value << "\\n\n";
        text_ << "H: " << name << "=" << hex << "\n\n";
        return *this;
    }
    // Fakes a PCI function with a 64-byte config space that holds the ids little-endian at bytes 0
    // to 3 and the class code at bytes 9 to 11. For class 0x030000, byte 11 is 0x03 and bytes 9
    // and 10 are zero. The same ids are also written as text attributes.
    Machine& Pci(const std::string& path, unsigned vendor, unsigned device, unsigned classCode) {
        unsigned char config[64] = {};
        config[0] = vendor & 0xFF;
        config[1] = vendor >> 8;
        config[2] = device & 0xFF;
        config[3] = device >> 8;
        config[9] = classCode & 0xFF;
        config[10] = (classCode >> 8) & 0xFF;
        config[11] = classCode >> 16;
        // 128 hex digits plus the terminator; each snprintf writes two digits and a terminator
        // that the next call overwrites.
        char hex[129];
        for (int i = 0; i < 64; ++i)
            std::snprintf(hex + 2 * i, 3, "%02X", config[i]);
        // "0x" plus four digits needs 7 bytes and "0x" plus six digits needs 9, so each buffer
        // fits its output.
        char v[8], d[8], c[10];
        std::snprintf(v, sizeof v, "0x%04x", vendor);
        std::snprintf(d, sizeof d, "0x%04x", device);
        std::snprintf(c, sizeof c, "0x%06x", classCode);
        return Binary(path, {"SUBSYSTEM=pci"}, {{"vendor", v}, {"device", d}, {"class", c}},
                      "config", hex);
    }
    // Database names are added only when given, so a device can be left with just its manufacturer
    // and product attributes.
    Machine& UsbDevice(const std::string& path, const std::string& vendor, const std::string& model,
                       const std::vector<std::pair<std::string, std::string>>& attributes = {}) {
        std::vector<std::string> properties = {"SUBSYSTEM=usb", "DEVTYPE=usb_device"};
        if (!vendor.empty())
            properties.push_back("ID_VENDOR_FROM_DATABASE=" + vendor);
        if (!model.empty())
            properties.push_back("ID_MODEL_FROM_DATABASE=" + model);
        return Device(path, properties, attributes);
    }
    // The interface class is written as the two hex digits the attribute holds.
    Machine& UsbInterface(const std::string& path, const std::string& interfaceClass) {
        return Device(path, {"SUBSYSTEM=usb", "DEVTYPE=usb_interface"},
                      {{"bInterfaceClass", interfaceClass}});
    }
    std::string Text() const { return text_.str(); }

private:
    std::ostringstream text_;
};

// Gives the first keep bytes of a 128-byte EDID as hex, two digits per byte; keep = 100 yields 200
// digits, a truncated block.
std::string EdidHex(std::size_t keep, bool breakChecksum) {
    std::string hex =
        "00ffffffffffff0010ac7ba04c31543035150104a53420783aee95a3544c99260f5054a1080081408180a940b3"
        "00"
        "d1c0010101010101283c80a070b023403020360006442100001a000000ff004d324743523143533054314c0a00"
        "00"
        "00fc0044454c4c2055323431324d0a20000000fd00323d1e5311000a2020202020200096";
    if (breakChecksum)
        hex.replace(200, 2, "58");  // "D" of the name becomes "X"
    return hex.substr(0, 2 * keep);
}

TEST_F(DesktopTest, DevicesWithoutNamesAndOddPlaces) {
    const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb2";
    std::string longModel;
    for (int i = 0; i < 150; ++i)
        longModel += "\xC3\x9C";  // 300 bytes of U-umlaut
    Machine m;
    m.Pci("/devices/pci0000:00/0000:00:02.0", 0x1234, 0x1111, 0x030000)  // vendor not in pci.ids
        .Device("/devices/pci0000:00/0000:00:02.0/drm/card0",
                {"SUBSYSTEM=drm", "DEVTYPE=drm_minor"})
        .Binary("/devices/pci0000:00/0000:00:02.0/drm/card0/card0-DP-1", {"SUBSYSTEM=drm"},
                {{"status", "connected"}}, "edid", EdidHex(128, true))
        .Binary("/devices/pci0000:00/0000:00:02.0/drm/card0/card0-HDMI-A-1", {"SUBSYSTEM=drm"},
                {{"status", "connected"}}, "edid", EdidHex(100, false))
        .Pci("/devices/pci0000:00/0000:00:05.0", 0x1af4, 0x1999, 0x010000)  // device not in pci.ids
        .Device("/devices/pci0000:00/0000:00:05.0/virtio1", {"SUBSYSTEM=virtio"})
        .Device("/devices/pci0000:00/0000:00:05.0/virtio1/block/vda",
                {"SUBSYSTEM=block", "DEVTYPE=disk"}, {{"size", "41943040"}})
        .Pci("/devices/pci0000:00/0000:00:14.0", 0x8086, 0xa36d, 0x0c0330)
        // A USB Ethernet adapter: listed once, by its USB device's name.
        .UsbDevice(usb + "/2-1", "ASIX Electronics Corp.", "AX88179 Gigabit Ethernet")
        .UsbInterface(usb + "/2-1/2-1:1.0", "ff")
        .Device(usb + "/2-1/2-1:1.0/net/enx001122334455",
                {"SUBSYSTEM=net", "INTERFACE=enx001122334455"})
        // An ACM modem with two ports is one modem; no database names here.
        .UsbDevice(usb + "/2-2", "", "",
                   {{"manufacturer", "Huawei Technologies"}, {"product", "HUAWEI Mobile"}})
        .UsbInterface(usb + "/2-2/2-2:1.0", "02")
        .Device(usb + "/2-2/2-2:1.0/tty/ttyACM0", {"SUBSYSTEM=tty"})
        .UsbInterface(usb + "/2-2/2-2:1.2", "02")
        .Device(usb + "/2-2/2-2:1.2/tty/ttyACM1", {"SUBSYSTEM=tty"})
        .UsbDevice(usb + "/2-3", "Brother Industries, Ltd", "HL-L2350DW series")
        .UsbInterface(usb + "/2-3/2-3:1.0", "07")
        .UsbDevice(usb + "/2-4", "Future Technology Devices International, Ltd",
                   "FT232 Serial (UART) IC")
        .UsbInterface(usb + "/2-4/2-4:1.0", "ff")
        .Device(usb + "/2-4/2-4:1.0/ttyUSB0/tty/ttyUSB0", {"SUBSYSTEM=tty"})
        // Marked for the modem manager by udev's rules.
        .UsbDevice(usb + "/2-5", "Sierra Wireless, Inc.", "MC7455")
        .UsbInterface(usb + "/2-5/2-5:1.3", "ff")
        .Device(usb + "/2-5/2-5:1.3/ttyUSB1/tty/ttyUSB1", {"SUBSYSTEM=tty", "ID_MM_CANDIDATE=1"})
        // A card reader whose model is longer than the caller's buffer.
        .UsbDevice(usb + "/2-6", "Generic", "Card Reader")
        .Device(usb + "/2-6/2-6:1.0/host2/target2:0:0/2:0:0:0",
                {"SUBSYSTEM=scsi", "DEVTYPE=scsi_device"},
                {{"vendor", "Generic "}, {"model", longModel}})
        .Device(usb + "/2-6/2-6:1.0/host2/target2:0:0/2:0:0:0/block/sdb",
                {"SUBSYSTEM=block", "DEVTYPE=disk"}, {{"size", "0"}})
        // Its network adapters: the PCI function comes before the USB one.
        .Pci("/devices/pci0000:00/0000:00:1f.6", 0x8086, 0x15bc, 0x020000)
        .Device("/devices/pci0000:00/0000:00:1f.6/net/eno1", {"SUBSYSTEM=net", "INTERFACE=eno1"})
        .Device("/devices/platform/floppy.0", {"SUBSYSTEM=platform"})
        .Device("/devices/platform/floppy.0/block/fd0", {"SUBSYSTEM=block", "DEVTYPE=disk"},
                {{"size", "2880"}})
        .Device("/devices/platform/i8042/serio0", {"SUBSYSTEM=serio"})
        .Device("/devices/platform/i8042/serio0/input/input5",
                {"SUBSYSTEM=input", "ID_INPUT=1", "ID_INPUT_KEY=1", "ID_INPUT_KEYBOARD=1"},
                {{"name", "AT Translated Set 2 keyboard"}})
        .Device("/devices/platform/i8042/serio1", {"SUBSYSTEM=serio"})
        // No name attribute: the name comes from udev's NAME property.
        .Device("/devices/platform/i8042/serio1/input/input6",
                {"SUBSYSTEM=input", "ID_INPUT=1", "ID_INPUT_TOUCHPAD=1",
                 "NAME=\"SynPS/2 Synaptics TouchPad\""})
        .Device("/devices/pnp0/00:05", {"SUBSYSTEM=pnp"})
        .Device("/devices/pnp0/00:05/parport0", {"SUBSYSTEM=parport"})
        .Device("/devices/pnp0/00:05/parport0/ppdev0.0", {"SUBSYSTEM=parport"})
        .Device("/devices/virtual/input/input9",
                {"SUBSYSTEM=input", "ID_INPUT=1", "ID_INPUT_MOUSE=1"},
                {{"name", "xdotool virtual"}});
    // The description must be a file, because umockdev-run takes it by path.
    const std::string description = dir_.Write("odd.umockdev", m.Text());

    // The cleaned vendor "Generic" plus a space is 8 bytes; the 251st model byte is a continuation
    // byte, so the cut falls back to 8 + 125 × 2 = 258.
    std::string cutModel = "Generic ";
    for (int i = 0; i < 125; ++i)
        cutModel += "\xC3\x9C";  // 258 bytes: the 130th character would not fit
    // Names that cannot be built fall back to the class name with the PCI address, connector or
    // kernel name in brackets. vda's size attribute, 41943040 units of 512 bytes, is 21474836480
    // bytes, printed as 21.5 GB.
    const std::vector<Listed> expected = {
        {"Display", "Display adapters", "Display adapters (0000:00:02.0)"},
        {"Net", "Network adapters", "Intel Corporation Ethernet Connection (7) I219-V"},
        {"Net", "Network adapters", "ASIX Electronics Corp. AX88179 Gigabit Ethernet"},
        {"hdc", "Storage controllers", "Red Hat, Inc. Device 1999"},
        {"Adapter", "Serial bus controllers",
         "Intel Corporation Cannon Lake PCH USB 3.1 xHCI Host Controller"},
        {"Keyboard", "Keyboards", "AT Translated Set 2 keyboard"},
        {"Mouse", "Mice and other pointing devices", "SynPS/2 Synaptics TouchPad"},
        {"Ports", "Ports (COM & LPT)",
         "Future Technology Devices International, Ltd FT232 Serial (UART) IC (ttyUSB0)"},
        {"Ports", "Ports (COM & LPT)", "Printer Port (parport0)"},
        {"Printer", "Printers", "Brother Industries, Ltd HL-L2350DW series"},
        {"Modem", "Modems", "HUAWEI Mobile"},
        {"Modem", "Modems", "Sierra Wireless, Inc. MC7455"},
        {"Monitor", "Monitors", "Monitors (DP-1)"},      // bad checksum
        {"Monitor", "Monitors", "Monitors (HDMI-A-1)"},  // truncated
        {"DiskDrive", "Disk drives", "Disk drives (vda, 21.5 GB)"},
        {"DiskDrive", "Disk drives", cutModel},
        {"FloppyDisk", "Floppy disk drives", "Floppy disk drives (fd0)"},
    };
    std::vector<Listed> listed = ListDevices(dir_, description);
    EXPECT_EQ(listed, expected);
    // Every name, including the cut one, must leave room for the terminator in a 260-byte buffer.
    for (const Listed& l : listed)
        EXPECT_LE(l.device.size(), 259u);
}

TEST(DevrinWithoutUdev, StartAnswersZeroAndSaysWhy) {
    TempDir dir;
    // The preloaded stub makes udev_new give NULL, so the library cannot open udev.
    RunResult r = RunProgram(dir, {DEVRIN_LIST}, {std::string("LD_PRELOAD=") + DEVRIN_NO_UDEV});
    // devrin-list exits with 2 when DI_Start answered 0, and it lists nothing on stdout.
    EXPECT_EQ(r.status, 2);  // devrin-list: DI_Start answered 0
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Error: Failure: cannot open udev; no device list."), std::string::npos)
        << r.err;
}

// The exports as the program binds them, without umockdev.
TEST(DevrinLibrary, NothingIsListedBeforeStartAndEveryTextFits) {
    // RTLD_NOW resolves every symbol at load time, and RTLD_LOCAL keeps the library's symbols out
    // of the global namespace.
    void* library = dlopen(DEVRIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // The types are DI_Start taking nothing and the enumerator taking a class index, a device
    // index and three output buffers; both answer nonzero on success.
    auto start = reinterpret_cast<int (*)()>(dlsym(library, "DI_Start"));
    auto enumerate = reinterpret_cast<int (*)(int, int, char*, char*, char*)>(
        dlsym(library, "DI_EnumDeviceInformation"));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(enumerate, nullptr);

    char key[DEVRIN_TEXT_SIZE], name[DEVRIN_TEXT_SIZE], device[DEVRIN_TEXT_SIZE];
    // Before any start there is no list, so even class 0, device 0 answers 0.
    EXPECT_EQ(enumerate(0, 0, key, name, device), 0);

    // Whatever this machine has: each answer is terminated inside its buffer.
    auto listAll = [&] {
        std::vector<std::string> all;
        // Asking for device 0 of class c tests whether the class exists; the inner loop then walks
        // its devices until the answer is 0.
        for (int c = 0; enumerate(c, 0, key, name, device) != 0; ++c) {
            for (int d = 0; enumerate(c, d, key, name, device) != 0; ++d) {
                // strnlen is bounded by the buffer, so an unterminated answer fails the check
                // without reading past the buffer.
                EXPECT_LT(strnlen(key, sizeof key), sizeof key);
                EXPECT_LT(strnlen(name, sizeof name), sizeof name);
                EXPECT_LT(strnlen(device, sizeof device), sizeof device);
                EXPECT_GT(std::strlen(device), 0u);
                all.push_back(std::string(key) + "|" + name + "|" + device);
            }
        }
        return all;
    };
    ASSERT_EQ(start(), 1);
    std::vector<std::string> first = listAll();
    // A second start reads the machine again instead of adding to the list.
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(listAll(), first);
    // A negative class index is rejected with 0.
    EXPECT_EQ(enumerate(-1, 0, key, name, device), 0);
    dlclose(library);
}

}  // namespace
