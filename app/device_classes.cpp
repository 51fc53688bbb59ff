/*
 * Binds the device library's two entry points and reads its class list. LoadDeviceClasses loads
 * the library into function-local statics, then ReadDeviceClasses calls DI_Start and probes
 * DI_EnumDeviceInformation by index. It counts classes by asking for device 0 until the library
 * answers 0. For each class it then asks again for the key and name, and counts the devices the
 * same way before reading their names. The counts and the texts come from separate calls for the
 * same indices.
 */
#include "app/device_classes.h"

namespace corvane {

const std::array<DeviceEntryPoint, 2> kDeviceEntryPoints{{
    {"DI_Start", BindEntryPoint<&DeviceEntryPoints::start>, true},
    {"DI_EnumDeviceInformation", BindEntryPoint<&DeviceEntryPoints::enumDeviceInformation>, true},
}};

namespace {

// The three answer buffers of one call.  The last byte of each is zeroed
// again after the call, so a library that fills a buffer to the brim still
// leaves a terminated text.
struct Answer {
    char classKey[kDeviceTextSize];
    char className[kDeviceTextSize];
    char deviceName[kDeviceTextSize];

    bool Ask(const DeviceEntryPoints& api, int classIndex, int deviceIndex) {
        // Emptied first, so a call that writes nothing leaves empty texts rather than the previous
        // answer's.
        classKey[0] = className[0] = deviceName[0] = '\0';
        const bool found = api.enumDeviceInformation(classIndex, deviceIndex, classKey, className,
                                                     deviceName) != 0;
        classKey[kDeviceTextSize - 1] = '\0';
        className[kDeviceTextSize - 1] = '\0';
        deviceName[kDeviceTextSize - 1] = '\0';
        return found;
    }
};

}  // namespace

DeviceClassList ReadDeviceClasses(const DeviceEntryPoints& api) {
    DeviceClassList classes;
    if (api.start() <= 0) {
        return classes;
    }
    Answer answer;
    int classCount = 0;
    // Classes are taken as numbered from 0 without gaps: the first index that answers 0 ends the
    // count, so three answering classes give classCount 3.
    while (answer.Ask(api, classCount, 0)) {
        ++classCount;
    }
    classes.resize(static_cast<std::size_t>(classCount));
    for (int i = 0; i < classCount; ++i) {
        DeviceClassInfo& info = classes[static_cast<std::size_t>(i)];
        answer.Ask(api, i, 0);
        info.classKey = answer.classKey;
        info.className = answer.className;
        // Starts at 1 because device 0 already answered during the class count, so each class gets
        // at least one device name.
        int deviceCount = 1;
        while (answer.Ask(api, i, deviceCount)) {
            ++deviceCount;
        }
        info.deviceNames.reserve(static_cast<std::size_t>(deviceCount));
        for (int j = 0; j < deviceCount; ++j) {
            answer.Ask(api, i, j);
            info.deviceNames.emplace_back(answer.deviceName);
        }
    }
    return classes;
}

SharedLibrary::LoadStatus LoadDeviceClasses(DeviceClassList* classes, std::string* missing,
                                            std::string* loaderError, const char* fileName) {
    // Loaded once and never unloaded: the program ends with it.
    static SharedLibrary library;
    // Static, so the bound pointers live as long as the library they point into.
    static DeviceEntryPoints api{};
    // Cleared first, so a failed load leaves an empty list.
    classes->clear();
    const SharedLibrary::LoadStatus status =
        library.Load(fileName, kDeviceEntryPoints, &api, missing, loaderError);
    if (status != SharedLibrary::LoadStatus::Ok) {
        return status;
    }
    *classes = ReadDeviceClasses(api);
    return status;
}

}  // namespace corvane
