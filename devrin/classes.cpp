/*
 * Turns what the library finds into classes in report order. kClassTexts holds one key and one
 * display name per DeviceClass, indexed by the enum's value, so TextOf is a plain array lookup.
 * PciDeviceClass files a PCI function by the base and sub-class bytes of its class code.
 * ArrangeDevices sorts and groups the found devices into ClassDevices, and CopyDeviceTexts reads
 * one device of that grouping into caller buffers for the C interface.
 */
#include "devrin/classes.h"

#include <algorithm>

#include "devrin/text.h"

namespace devrin {

namespace {

// Keys are what callers choose icons and pages by; names are what the user sees.
constexpr ClassText kClassTexts[] = {
    {"Display", "Display adapters"},
    {"MEDIA", "Sound, video and game controllers"},
    {"Net", "Network adapters"},
    {"hdc", "Storage controllers"},
    {"fdc", "Floppy disk controllers"},
    {"Adapter", "Serial bus controllers"},
    {"SYSTEM", "System devices"},
    {"Keyboard", "Keyboards"},
    {"Mouse", "Mice and other pointing devices"},
    {"Ports", "Ports (COM & LPT)"},
    {"Printer", "Printers"},
    {"Modem", "Modems"},
    {"Monitor", "Monitors"},
    {"DiskDrive", "Disk drives"},
    {"CDROM", "DVD/CD-ROM drives"},
    {"FloppyDisk", "Floppy disk drives"},
};
// The rows must match DeviceClass one for one and in the same order, because TextOf indexes this
// table by the enum's value; a new class needs a row at its own position.
static_assert(sizeof kClassTexts / sizeof kClassTexts[0] == static_cast<int>(DeviceClass::kCount));

// PCI base classes.
constexpr unsigned kPciOldDevice = 0x00;
constexpr unsigned kPciStorage = 0x01;
constexpr unsigned kPciNetwork = 0x02;
constexpr unsigned kPciDisplay = 0x03;
constexpr unsigned kPciMultimedia = 0x04;
constexpr unsigned kPciCommunication = 0x07;
constexpr unsigned kPciSerialBus = 0x0C;
// Sub-classes that change the class.
constexpr unsigned kPciOldVga = 0x01;
constexpr unsigned kPciFloppy = 0x02;
constexpr unsigned kPciModem = 0x03;

}  // namespace

// deviceClass must be a real class: kCount has no row in the table.
const ClassText& TextOf(DeviceClass deviceClass) {
    return kClassTexts[static_cast<int>(deviceClass)];
}

DeviceClass PciDeviceClass(std::uint32_t classCode) {
    // For classCode 0x010200, base is 0x01 (storage) and sub is 0x02, so the function is filed as
    // kFdc; the low byte (prog-if) is never looked at.
    unsigned base = (classCode >> 16) & 0xFF;
    unsigned sub = (classCode >> 8) & 0xFF;
    switch (base) {
    case kPciOldDevice:
        // Devices of base class 0x00 are displays only when their sub-class is 0x01; any other
        // sub-class is filed as a system device.
        return sub == kPciOldVga ? DeviceClass::kDisplay : DeviceClass::kSystem;
    case kPciStorage:
        return sub == kPciFloppy ? DeviceClass::kFdc : DeviceClass::kHdc;
    case kPciNetwork:
        return DeviceClass::kNet;
    case kPciDisplay:
        return DeviceClass::kDisplay;
    case kPciMultimedia:
        return DeviceClass::kMedia;
    case kPciCommunication:
        // For 0x070300 the function is a modem; other communication controllers are filed as
        // system devices.
        return sub == kPciModem ? DeviceClass::kModem : DeviceClass::kSystem;
    case kPciSerialBus:
        return DeviceClass::kAdapter;
    default:
        // Any base class not named above is filed as a system device.
        return DeviceClass::kSystem;
    }
}

std::string UnnamedDevice(DeviceClass deviceClass, const std::string& kernelName) {
    return std::string(TextOf(deviceClass).name) + " (" + kernelName + ")";
}

std::vector<ClassDevices> ArrangeDevices(std::vector<FoundDevice> found) {
    // Enum order gives the class order. Within a class, sortKey is compared as a string, and
    // stable_sort keeps devices with equal keys in the order they were found.
    std::stable_sort(found.begin(), found.end(), [](const FoundDevice& a, const FoundDevice& b) {
        if (a.deviceClass != b.deviceClass) {
            return a.deviceClass < b.deviceClass;
        }
        return a.sortKey < b.sortKey;
    });
    std::vector<ClassDevices> classes;
    for (FoundDevice& device : found) {
        // After the sort, devices of one class are next to each other, so a new group starts
        // whenever the class changes. An empty input gives an empty vector, so classes with no
        // device never appear.
        if (classes.empty() || classes.back().deviceClass != device.deviceClass) {
            classes.push_back({device.deviceClass, {}});
        }
        // The names can be moved out because found is this function's own copy.
        classes.back().names.push_back(std::move(device.name));
    }
    return classes;
}

int CopyDeviceTexts(const std::vector<ClassDevices>& classes, int classIndex, int deviceIndex,
                    char* classKey, char* className, char* deviceName, std::size_t bufferSize) {
    // Negative indices are rejected before the casts to size_t, where they would turn into huge
    // values.
    if (classIndex < 0 || deviceIndex < 0 ||
        static_cast<std::size_t>(classIndex) >= classes.size()) {
        return 0;
    }
    const ClassDevices& entry = classes[static_cast<std::size_t>(classIndex)];
    if (static_cast<std::size_t>(deviceIndex) >= entry.names.size()) {
        return 0;
    }
    const ClassText& text = TextOf(entry.deviceClass);
    // The same bufferSize is passed for all three buffers.
    CopyText(classKey, bufferSize, text.key);
    CopyText(className, bufferSize, text.name);
    CopyText(deviceName, bufferSize, entry.names[static_cast<std::size_t>(deviceIndex)]);
    return 1;
}

}  // namespace devrin
