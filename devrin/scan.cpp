/*
 * Walks udev's device tree one subsystem at a time and turns each device of a reported class into
 * a FoundDevice: a class, a sort key and a display name. ScanDevices builds a Scanner, and its Run
 * calls the scans in a fixed order. Each scan enumerates through ForEach, reads sysfs attributes
 * and udev properties through size-bounded, cleaned helpers, and files its result through Add,
 * which drops repeats of a class and key. Names come from udev's properties first, then from
 * udev's hardware database (opened lazily, at most once), then from PciNames for PCI functions,
 * and finally from UnnamedDevice with the kernel name.
 */
#include "devrin/scan.h"

#include <fcntl.h>
#include <libudev.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "devrin/edid.h"
#include "devrin/pci_names.h"
#include "devrin/text.h"

namespace devrin {

namespace {

// Text attributes are short (a model, a class code); anything longer than a
// page is not what we asked for and is cut.
constexpr std::size_t kAttributeLimit = 4096;
// The network, input, tty and block scans skip any device whose sysfs path starts with this
// prefix, through IsVirtual.
constexpr char kVirtualDevices[] = "/sys/devices/virtual/";
// A size attribute of 1000 becomes 1000 * 512 = 512000 bytes before FormatSize.
constexpr std::uint64_t kSectorSize = 512;  // sysfs "size" counts 512-byte sectors
// Sort keys of PCI functions: their bus address after a blank, which sorts
// before the '/' of every sysfs path.
const std::string kPciKeyPrefix = " ";

// compare() takes at most what the text has, so a text shorter than the prefix compares unequal
// and gives false.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Up to limit bytes of a file; empty when it cannot be read.
std::string ReadBounded(const std::string& path, std::size_t limit) {
    // The file is read through a raw descriptor, so no more than limit bytes are ever taken,
    // whatever size the file reports. O_CLOEXEC keeps the descriptor out of any child process the
    // host starts.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return {};
    }
    std::string data;
    char buffer[4096];
    while (data.size() < limit) {
        // want never exceeds the room left, so data never grows past limit. With limit 4096, a
        // single read can fill it.
        std::size_t want = std::min(sizeof buffer, limit - data.size());
        ssize_t n = read(fd, buffer, want);
        // An interrupted read is retried. Any other error, or end of file, stops the loop and
        // keeps what was read so far, so a part-read file gives a prefix rather than nothing.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return data;
}

std::string SysPath(udev_device* device) {
    const char* path = udev_device_get_syspath(device);
    // Returns an empty string instead of building a std::string from a null pointer.
    return path != nullptr ? path : "";
}

std::string SysName(udev_device* device) {
    const char* name = udev_device_get_sysname(device);
    return name != nullptr ? CleanText(name) : "";
}

// A null device is allowed here, because DiskName passes a parent that may be null.
std::string Attribute(udev_device* device, const char* name) {
    if (device == nullptr) {
        return {};
    }
    return CleanText(ReadBounded(SysPath(device) + "/" + name, kAttributeLimit));
}

// Left uncleaned so that callers can compare it against "1", or decode udev escapes before
// cleaning.
std::string RawProperty(udev_device* device, const char* name) {
    const char* value = device != nullptr ? udev_device_get_property_value(device, name) : nullptr;
    return value != nullptr ? value : "";
}

std::string Property(udev_device* device, const char* name) {
    return CleanText(RawProperty(device, name));
}

// udev's plain ID_MODEL and ID_VENDOR have their blanks turned into '_'.
std::string Underscored(std::string text) {
    // For example, "Foo_Disk_X" becomes "Foo Disk X", which is then cleaned like every other name.
    for (char& c : text) {
        if (c == '_')
            c = ' ';
    }
    return CleanText(text);
}

// The whole text must be a number. With base 16, "0x1c3" gives 0x1c3, because strtoull accepts the
// 0x prefix. With base 10, "12ab" fails on its trailing letters, and so does an empty text.
bool ParseNumber(const std::string& text, int base, std::uint64_t& value) {
    if (text.empty()) {
        return false;
    }
    // strtoull only sets errno on failure, such as overflow (ERANGE), so errno is reset first to
    // tell a fresh failure from an old one.
    errno = 0;
    char* end = nullptr;
    unsigned long long parsed = std::strtoull(text.c_str(), &end, base);
    // A leading '-' is refused because strtoull accepts a negative number and wraps it into a huge
    // unsigned value.
    if (errno != 0 || end == text.c_str() || *end != '\0' || text[0] == '-') {
        return false;
    }
    value = parsed;
    return true;
}

bool IsVirtual(udev_device* device) { return StartsWith(SysPath(device), kVirtualDevices); }

// Borrows the udev context and the PciNames, and owns the hardware database handle. Run moves
// found_ out, so each Scanner is run once.
class Scanner {
public:
    Scanner(udev* context, PciNames& pciNames) : udev_(context), pciNames_(pciNames) {}
    ~Scanner() {
        if (hwdb_ != nullptr) {
            udev_hwdb_unref(hwdb_);
        }
    }

    // The order of the scans sets the order of found_. ArrangeDevices sorts that order later.
    std::vector<FoundDevice> Run() {
        ScanPci();
        ScanNetworkInterfaces();
        ScanInput();
        ScanTty();
        ScanParallelPorts();
        ScanPrinters();
        ScanMonitors();
        ScanBlock();
        return std::move(found_);
    }

private:
    template <typename Visit>
    void ForEach(const char* subsystem, Visit visit) {
        udev_enumerate* enumerate = udev_enumerate_new(udev_);
        // If the enumerator cannot be made, this subsystem adds no devices, and the scan goes on.
        if (enumerate == nullptr) {
            return;
        }
        udev_enumerate_add_match_subsystem(enumerate, subsystem);
        udev_enumerate_scan_devices(enumerate);
        udev_list_entry* entry;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
            // Each list entry names a syspath. The device is released right after visit, so visit
            // must not keep it, nor any parent pointer taken from it, since libudev ties those
            // parents to the child.
            udev_device* device =
                udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
            if (device != nullptr) {
                visit(device);
                udev_device_unref(device);
            }
        }
        udev_enumerate_unref(enumerate);
    }

    // One entry per class and key: a USB modem or network adapter with
    // several interfaces is still one device.
    void Add(DeviceClass deviceClass, const std::string& key, const std::string& name) {
        // insert() reports false for a class and key already seen, so the first name found wins.
        // For example, the second ttyACM port of a USB modem shares the key SysPath(usb) and is
        // dropped.
        if (seen_.insert({deviceClass, key}).second) {
            found_.push_back({deviceClass, key, name});
        }
    }

    static udev_device* UsbDeviceOf(udev_device* device) {
        // Returns the nearest usb_device ancestor, or null when the device is not on USB. The
        // pointer belongs to the child device and is not released separately.
        return udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    }

    static std::string UsbDeviceName(udev_device* usb) {
        std::string name = JoinVendorModel(Property(usb, "ID_VENDOR_FROM_DATABASE"),
                                           Property(usb, "ID_MODEL_FROM_DATABASE"));
        // The device's own manufacturer and product strings are used only when the database pair
        // yields an empty name.
        if (name.empty()) {
            name = JoinVendorModel(Attribute(usb, "manufacturer"), Attribute(usb, "product"));
        }
        return name;
    }

    // A value from udev's hardware database, empty when there is none.
    std::string HwdbValue(const std::string& modalias, const char* key) {
        // hwdbTried_ makes a failed udev_hwdb_new happen once per Scanner instead of on every
        // lookup.
        if (hwdb_ == nullptr && !hwdbTried_) {
            hwdbTried_ = true;
            hwdb_ = udev_hwdb_new(udev_);
        }
        if (hwdb_ == nullptr) {
            return {};
        }
        udev_list_entry* entry;
        udev_list_entry_foreach(entry,
                                udev_hwdb_get_properties_list_entry(hwdb_, modalias.c_str(), 0)) {
            const char* name = udev_list_entry_get_name(entry);
            const char* value = udev_list_entry_get_value(entry);
            // The first property whose name matches key exactly gives the value.
            if (name != nullptr && value != nullptr && std::string(name) == key) {
                return CleanText(value);
            }
        }
        return {};
    }

    // A monitor maker's full name from its three-letter PNP id.
    std::string MakerName(const std::string& code) {
        // Code "ABC" is looked up as the modalias "acpi:ABC:". An empty code makes no lookup at
        // all.
        return code.empty() ? std::string{}
                            : HwdbValue("acpi:" + code + ":", "ID_VENDOR_FROM_DATABASE");
    }

    void ScanPci() {
        ForEach("pci", [this](udev_device* device) {
            std::string kernelName = SysName(device);
            std::uint64_t classCode = 0;
            // The class attribute, such as "0x030000", is tried first, and udev's PCI_CLASS
            // property second. If neither parses, classCode stays 0, and the tests file code 0
            // under SYSTEM.
            if (!ParseNumber(Attribute(device, "class"), 16, classCode)) {
                ParseNumber(Property(device, "PCI_CLASS"), 16, classCode);
            }
            DeviceClass deviceClass = PciDeviceClass(static_cast<std::uint32_t>(classCode));

            std::string vendor = Property(device, "ID_VENDOR_FROM_DATABASE");
            std::string model = Property(device, "ID_MODEL_FROM_DATABASE");
            std::uint64_t vendorId = 0;
            std::uint64_t deviceId = 0;
            // Both ids must parse and fit in 16 bits. Because of the &&, the device id is not read
            // when the vendor id fails. Without ids, only udev's names or UnnamedDevice remain.
            bool haveIds = ParseNumber(Attribute(device, "vendor"), 16, vendorId) &&
                           ParseNumber(Attribute(device, "device"), 16, deviceId) &&
                           vendorId <= 0xFFFF && deviceId <= 0xFFFF;
            // Without udev's names (no udev daemon has seen the device), ask
            // the hardware database directly, then pci.ids.
            if (haveIds && (vendor.empty() || model.empty())) {
                char modalias[40];
                // Vendor 0x1234 and device 0x5678 give "pci:v00001234d00005678", which is 22
                // characters and well inside 40 bytes.
                std::snprintf(modalias, sizeof modalias, "pci:v%08Xd%08X",
                              static_cast<unsigned>(vendorId), static_cast<unsigned>(deviceId));
                if (model.empty())
                    model = HwdbValue(modalias, "ID_MODEL_FROM_DATABASE");
                if (vendor.empty())
                    vendor = HwdbValue(modalias, "ID_VENDOR_FROM_DATABASE");
            }
            // pci.ids is asked only for what both udev and the hardware database lacked. A failure
            // inside PciNames makes every later lookup in this scan empty.
            if (haveIds && model.empty()) {
                model = CleanText(pciNames_.Device(static_cast<unsigned>(vendorId),
                                                   static_cast<unsigned>(deviceId)));
            }
            if (haveIds && vendor.empty()) {
                vendor = CleanText(pciNames_.Vendor(static_cast<unsigned>(vendorId)));
            }
            std::string name = JoinVendorModel(vendor, model);
            // When JoinVendorModel gives nothing but a vendor is known, the device id is shown in
            // four hex digits: vendor "X" with device 0x1c3 becomes "X Device 01c3".
            if (name.empty() && !vendor.empty() && haveIds) {
                char id[8];
                std::snprintf(id, sizeof id, "%04x", static_cast<unsigned>(deviceId));
                name = vendor + " Device " + id;  // as lspci shows it
            }
            // PCI functions first and in bus order; the others (keyed by
            // their sysfs path) in device-tree order after them.
            Add(deviceClass, kPciKeyPrefix + kernelName,
                name.empty() ? UnnamedDevice(deviceClass, kernelName) : name);
        });
    }

    // Network interfaces of PCI functions are listed as those functions;
    // here come the others that have a device: USB adapters and the like.
    void ScanNetworkInterfaces() {
        ForEach("net", [this](udev_device* device) {
            // Interfaces with no parent device are skipped, as are those under the virtual tree.
            if (IsVirtual(device) || udev_device_get_parent(device) == nullptr) {
                return;
            }
            std::string name;
            std::string key;
            // A USB adapter is keyed by its usb_device path, so an adapter with several interfaces
            // is added once.
            if (udev_device* usb = UsbDeviceOf(device)) {
                name = UsbDeviceName(usb);
                key = SysPath(usb);
            } else if (udev_device_get_parent_with_subsystem_devtype(device, "pci", nullptr) !=
                       nullptr) {
                return;  // listed as its PCI function (virtio and the like too)
            } else {
                name = JoinVendorModel(Property(device, "ID_VENDOR_FROM_DATABASE"),
                                       Property(device, "ID_MODEL_FROM_DATABASE"));
                // Neither USB nor PCI: the interface is keyed by its parent device's path.
                key = SysPath(udev_device_get_parent(device));
            }
            Add(DeviceClass::kNet, key,
                name.empty() ? UnnamedDevice(DeviceClass::kNet, SysName(device)) : name);
        });
    }

    void ScanInput() {
        ForEach("input", [this](udev_device* device) {
            std::string kernelName = SysName(device);
            // The inputN device itself, not its event and mouse nodes.
            if (!StartsWith(kernelName, "input") || IsVirtual(device)) {
                return;
            }
            // A device flagged as both keyboard and mouse is added to both classes under one key.
            // Add's check is per class, so both entries stay.
            bool keyboard = RawProperty(device, "ID_INPUT_KEYBOARD") == "1";
            bool mouse = RawProperty(device, "ID_INPUT_MOUSE") == "1" ||
                         RawProperty(device, "ID_INPUT_TOUCHPAD") == "1";
            std::string name = Attribute(device, "name");
            if (name.empty()) {
                name = Property(device, "NAME");
                // A quoted NAME property such as "\"Foo Pad\"" becomes Foo Pad and is cleaned
                // again after the quotes are cut.
                if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
                    name = CleanText(name.substr(1, name.size() - 2));
                }
            }
            std::string key = SysPath(device);
            if (keyboard) {
                Add(DeviceClass::kKeyboard, key,
                    name.empty() ? UnnamedDevice(DeviceClass::kKeyboard, kernelName) : name);
            }
            if (mouse) {
                Add(DeviceClass::kMouse, key,
                    name.empty() ? UnnamedDevice(DeviceClass::kMouse, kernelName) : name);
            }
        });
    }

    void ScanTty() {
        ForEach("tty", [this](udev_device* device) {
            // Virtual ttys and ttys with no parent device are not listed.
            if (IsVirtual(device) || udev_device_get_parent(device) == nullptr) {
                return;
            }
            // The kernel keeps placeholder 8250 ports with no UART behind them.
            if (Attribute(device, "type") == "0") {
                return;
            }
            std::string kernelName = SysName(device);
            udev_device* usb = UsbDeviceOf(device);
            std::string usbName = usb != nullptr ? UsbDeviceName(usb) : std::string{};
            // Any tty flagged by udev's ID_MM_CANDIDATE, or named ttyACM, is filed as a modem
            // keyed by its USB device, so all of a modem's ports collapse into one entry.
            if (RawProperty(device, "ID_MM_CANDIDATE") == "1" || StartsWith(kernelName, "ttyACM")) {
                // A modem with several ports is one modem.
                Add(DeviceClass::kModem, usb != nullptr ? SysPath(usb) : SysPath(device),
                    usbName.empty() ? UnnamedDevice(DeviceClass::kModem, kernelName) : usbName);
                return;
            }
            std::string name;
            if (!usbName.empty()) {
                // Each serial port keeps its own key. A USB adapter "Foo Serial" with ttyUSB0 and
                // ttyUSB1 gives "Foo Serial (ttyUSB0)" and "Foo Serial (ttyUSB1)".
                name = usbName + " (" + kernelName + ")";
            } else if (StartsWith(kernelName, "ttyS")) {
                name = "Communications Port (" + kernelName + ")";
            } else {
                name = UnnamedDevice(DeviceClass::kPorts, kernelName);
            }
            Add(DeviceClass::kPorts, SysPath(device), name);
        });
    }

    void ScanParallelPorts() {
        ForEach("parport", [this](udev_device* device) {
            std::string kernelName = SysName(device);
            std::uint64_t number = 0;
            // "parport0" leaves "0" and is kept. A bare "parport" leaves "" and is skipped, as is
            // any name whose tail is not all digits.
            if (!StartsWith(kernelName, "parport") ||
                !ParseNumber(kernelName.substr(7), 10, number)) {
                return;  // a driver's attachment to a port, not the port
            }
            Add(DeviceClass::kPorts, SysPath(device), "Printer Port (" + kernelName + ")");
        });
    }

    void ScanPrinters() {
        // Compared as text with the interface's sysfs bInterfaceClass. The entry is keyed by the
        // usb_device, so several printer interfaces of one printer add once.
        constexpr char kUsbPrinterClass[] = "07";
        ForEach("usb", [this, &kUsbPrinterClass](udev_device* device) {
            const char* type = udev_device_get_devtype(device);
            if (type == nullptr || std::string(type) != "usb_interface" ||
                Attribute(device, "bInterfaceClass") != kUsbPrinterClass) {
                return;
            }
            udev_device* usb = UsbDeviceOf(device);
            std::string name = usb != nullptr ? UsbDeviceName(usb) : std::string{};
            Add(DeviceClass::kPrinter, usb != nullptr ? SysPath(usb) : SysPath(device),
                name.empty() ? UnnamedDevice(DeviceClass::kPrinter, SysName(device)) : name);
        });
    }

    void ScanMonitors() {
        ForEach("drm", [this](udev_device* device) {
            // Connectors are named cardN-TYPE-M.
            std::string kernelName = SysName(device);
            // For "card0-HDMI-A-1", dash is 5 and the connector becomes "HDMI-A-1". "card0" itself
            // has no dash and is skipped, as is any connector that is not "connected".
            std::size_t dash = kernelName.find('-');
            if (!StartsWith(kernelName, "card") || dash == std::string::npos ||
                Attribute(device, "status") != "connected") {
                return;
            }
            std::string connector = kernelName.substr(dash + 1);
            // The read stops at kEdidMaxSize. A missing or unreadable edid file gives an empty
            // string, which ReadEdid refuses, so the connector-only name is used.
            std::string edid = ReadBounded(SysPath(device) + "/edid", kEdidMaxSize);
            EdidInfo info;
            std::string name;
            if (ReadEdid(reinterpret_cast<const unsigned char*>(edid.data()), edid.size(), info) ==
                EdidStatus::kOk) {
                // MakerName turns the three-letter code into a full maker name through the
                // hardware database. MonitorName then picks between that name and the EDID's own
                // name.
                name = CleanText(MonitorName(info, MakerName(info.makerCode)));
            }
            // A name "X" on "DP-1" gives "X (DP-1)". With no name, the tests show UnnamedDevice
            // giving "Monitors (DP-1)".
            Add(DeviceClass::kMonitor, SysPath(device),
                name.empty() ? UnnamedDevice(DeviceClass::kMonitor, connector)
                             : name + " (" + connector + ")");
        });
    }

    // The vendor and model as lsblk shows them: udev's encoded values first,
    // then the ones with '_' for blanks, then the parent's sysfs attributes.
    static std::string DiskName(udev_device* device) {
        // The parent may be null. Attribute then returns empty, and the next fallback is tried.
        udev_device* parent = udev_device_get_parent(device);
        std::string model = CleanText(DecodeUdevEscapes(RawProperty(device, "ID_MODEL_ENC")));
        if (model.empty())
            model = Underscored(RawProperty(device, "ID_MODEL"));
        if (model.empty())
            model = Attribute(parent, "model");
        if (model.empty())
            model = Attribute(parent, "name");  // SD and MMC cards
        std::string vendor = CleanText(DecodeUdevEscapes(RawProperty(device, "ID_VENDOR_ENC")));
        if (vendor.empty())
            vendor = Underscored(RawProperty(device, "ID_VENDOR"));
        if (vendor.empty())
            vendor = Attribute(parent, "vendor");
        // SATA disks behind libata all say "ATA".
        if (vendor == "ATA")
            vendor.clear();
        return JoinVendorModel(vendor, model);
    }

    void ScanBlock() {
        ForEach("block", [this](udev_device* device) {
            const char* type = udev_device_get_devtype(device);
            // Only whole disks are kept: partitions, virtual devices and disks with hidden set to
            // "1" are left out.
            if (type == nullptr || std::string(type) != "disk" || IsVirtual(device) ||
                Attribute(device, "hidden") == "1") {
                return;  // partitions, loop, RAM, device-mapper, and multipath paths
            }
            std::string kernelName = SysName(device);
            DeviceClass deviceClass = DeviceClass::kDiskDrive;
            // Either udev's CD-ROM flag or an "sr" name makes a CD-ROM, an "fd" name makes a
            // floppy, and everything else stays a disk drive.
            if (RawProperty(device, "ID_CDROM") == "1" || StartsWith(kernelName, "sr")) {
                deviceClass = DeviceClass::kCdrom;
            } else if (StartsWith(kernelName, "fd")) {
                deviceClass = DeviceClass::kFloppyDisk;
            }
            std::string name = DiskName(device);
            std::string size;
            std::uint64_t sectors = 0;
            // Only disk drives get a size. Sector counts above UINT64_MAX / 512 are skipped,
            // because their byte count would overflow.
            if (deviceClass == DeviceClass::kDiskDrive &&
                ParseNumber(Attribute(device, "size"), 10, sectors) &&
                sectors <= UINT64_MAX / kSectorSize) {
                size = FormatSize(sectors * kSectorSize);
            }
            if (name.empty()) {
                // An unnamed disk shows its class's display name, then its kernel name and any
                // size in parentheses. A named disk gets only the size appended.
                name = std::string(TextOf(deviceClass).name) + " (" + kernelName +
                       (size.empty() ? "" : ", " + size) + ")";
            } else if (!size.empty()) {
                name += " (" + size + ")";
            }
            Add(deviceClass, SysPath(device), name);
        });
    }

    // Borrowed from the caller, who keeps it alive and releases it after the scan.
    udev* udev_;
    // A reference, so the caller sees the PciNames failure, if any, after the scan.
    PciNames& pciNames_;
    // Owned. It is released in the destructor only if udev_hwdb_new succeeded.
    udev_hwdb* hwdb_ = nullptr;
    bool hwdbTried_ = false;
    // Every class and key already added. It makes Add keep the first name and drop any later one.
    std::set<std::pair<DeviceClass, std::string>> seen_;
    std::vector<FoundDevice> found_;
};

}  // namespace

std::vector<FoundDevice> ScanDevices(udev* context, PciNames& pciNames) {
    // The Scanner is a temporary, so the hardware database it opened is released before the
    // devices are returned.
    return Scanner(context, pciNames).Run();
}

}  // namespace devrin
