// classes.h - the device classes that the library reports, in their order,
// and how a found device is filed under one of them.
#ifndef DEVRIN_CLASSES_H
#define DEVRIN_CLASSES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace devrin {

// In the order the classes are reported.
enum class DeviceClass {
    kDisplay,
    kMedia,
    kNet,
    kHdc,
    kFdc,
    kAdapter,
    kSystem,
    kKeyboard,
    kMouse,
    kPorts,
    kPrinter,
    kModem,
    kMonitor,
    kDiskDrive,
    kCdrom,
    kFloppyDisk,
    kCount
};

struct ClassText {
    const char* key;
    const char* name;
};

const ClassText& TextOf(DeviceClass deviceClass);

// The class of a PCI function from its 24-bit class code (base, sub, prog-if).
DeviceClass PciDeviceClass(std::uint32_t classCode);

// The name of a device that has none of its own: "Disk drives (vda)".
std::string UnnamedDevice(DeviceClass deviceClass, const std::string& kernelName);

struct FoundDevice {
    DeviceClass deviceClass;
    std::string sortKey;  // the order within the class
    std::string name;
};

struct ClassDevices {
    DeviceClass deviceClass;
    std::vector<std::string> names;
};

// Groups the devices by class in class order, each class in sort-key order
// (equal keys keep the order they were found in); classes without a device
// are left out.
std::vector<ClassDevices> ArrangeDevices(std::vector<FoundDevice> found);

// Copies the class key, class name and device name of device deviceIndex of
// class classIndex into three buffers of bufferSize bytes; returns 1, or 0
// (buffers untouched) when there is no such class or device.  A null buffer
// is skipped.
int CopyDeviceTexts(const std::vector<ClassDevices>& classes, int classIndex, int deviceIndex,
                    char* classKey, char* className, char* deviceName, std::size_t bufferSize);

}  // namespace devrin

#endif  // DEVRIN_CLASSES_H
