// device_classes.h - the device library, bound entry point by entry point,
// and the device classes it lists, read once for the storage and device
// pages.
#ifndef CORVANE_APP_DEVICE_CLASSES_H
#define CORVANE_APP_DEVICE_CLASSES_H

#include "platform/shared_library.h"

#include <array>
#include <string>
#include <vector>

namespace corvane {

// One class of devices as the device library lists it.  The names are UTF-8.
struct DeviceClassInfo {
    std::string classKey;                  // "CDROM", "DiskDrive", "Display" ...
    std::string className;                 // shown as the class's tree item
    std::vector<std::string> deviceNames;  // at least one, in the library's order

    int DeviceCount() const { return static_cast<int>(deviceNames.size()); }
};

// All classes in the library's order; read once while the main frame is
// built and never changed afterwards.
using DeviceClassList = std::vector<DeviceClassInfo>;

struct DeviceEntryPoints {
    int (*start)();
    int (*enumDeviceInformation)(int classIndex, int deviceIndex, char* classKey, char* className,
                                 char* deviceName);
};

using DeviceEntryPoint = EntryPoint<DeviceEntryPoints>;
extern const std::array<DeviceEntryPoint, 2> kDeviceEntryPoints;

// Size of each text buffer the library fills, NUL included.
inline constexpr int kDeviceTextSize = 260;

// The device library's file name; the program's RUNPATH finds it.
inline constexpr const char* kDeviceLibraryFile = "libdevrin.so";

// Asks a bound library for its classes: none when its start answers 0 or
// less; otherwise every class that answers for device 0, each with the
// devices that answer from index 0 up.
DeviceClassList ReadDeviceClasses(const DeviceEntryPoints& api);

// Opens the device library by name (see SharedLibrary::Open), binds
// kDeviceEntryPoints and reads the classes into *classes.  The library stays
// loaded until the program ends.  On MissingEntryPoint *missing names the
// first entry point not found.
SharedLibrary::LoadStatus LoadDeviceClasses(DeviceClassList* classes, std::string* missing,
                                            std::string* loaderError,
                                            const char* fileName = kDeviceLibraryFile);

}  // namespace corvane

#endif  // CORVANE_APP_DEVICE_CLASSES_H
