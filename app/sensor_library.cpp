#include "sensor_library.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>

namespace corvane {

const char* const kSensorEntryPointNames[14] = {
    "DRV_OpenDevFile",    "DRV_CloseDevFile",   "DRV_Initial",        "DRV_VinP12Voltage",
    "DRV_VinN12Voltage",  "DRV_VinP5Voltage",   "DRV_VinN5Voltage",   "DRV_VinP3_3Voltage",
    "DRV_VCoreaVoltage",  "DRV_CPUTemperature", "DRV_SYSTemperature", "DRV_CPUFanSpeed",
    "DRV_CHAFanSpeed",    "DRV_PWRFanSpeed",
};

namespace {

// The library folder beside the program's bin/ folder: what the program's
// RUNPATH names.  Tried by hand as well because an interposed dlopen (the
// sanitizers') looks at its own RUNPATH instead of the program's.
std::string ProgramLibraryDir() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    std::string exe(path, static_cast<std::size_t>(length));
    std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash) + "/../lib";
}

}  // namespace

SensorLibrary::~SensorLibrary() { Unload(); }

SensorLibrary::LoadStatus SensorLibrary::Load(const char* fileName, std::string* missing,
                                              std::string* loaderError) {
    Unload();
    handle_ = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle_ && std::string(fileName).find('/') == std::string::npos) {
        std::string dir = ProgramLibraryDir();
        if (!dir.empty()) {
            handle_ = ::dlopen((dir + "/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
        }
    }
    if (!handle_) {
        if (const char* text = ::dlerror(); text && loaderError) {
            *loaderError = text;
        }
        return LoadStatus::NotFound;
    }
    void* slots[14] = {};
    for (int i = 0; i < 14; ++i) {
        slots[i] = ::dlsym(handle_, kSensorEntryPointNames[i]);
        if (!slots[i]) {
            if (missing) {
                *missing = kSensorEntryPointNames[i];
            }
            Unload();
            return LoadStatus::MissingEntryPoint;
        }
    }
    // The casts from void* are how dlsym results become function pointers.
    api_.openDevFile = reinterpret_cast<int (*)()>(slots[0]);
    api_.closeDevFile = reinterpret_cast<int (*)()>(slots[1]);
    api_.initial = reinterpret_cast<int (*)(ChipInfo*)>(slots[2]);
    api_.vinP12Voltage = reinterpret_cast<double (*)()>(slots[3]);
    api_.vinN12Voltage = reinterpret_cast<double (*)()>(slots[4]);
    api_.vinP5Voltage = reinterpret_cast<double (*)()>(slots[5]);
    api_.vinN5Voltage = reinterpret_cast<double (*)()>(slots[6]);
    api_.vinP3_3Voltage = reinterpret_cast<double (*)()>(slots[7]);
    api_.vCoreaVoltage = reinterpret_cast<double (*)()>(slots[8]);
    api_.cpuTemperature = reinterpret_cast<int (*)(float*, uint32_t*)>(slots[9]);
    api_.sysTemperature = reinterpret_cast<int (*)(float*, uint32_t*)>(slots[10]);
    api_.cpuFanSpeed = reinterpret_cast<int (*)()>(slots[11]);
    api_.chaFanSpeed = reinterpret_cast<int (*)()>(slots[12]);
    api_.pwrFanSpeed = reinterpret_cast<int (*)()>(slots[13]);
    api_.channelPresent = reinterpret_cast<int (*)(int)>(::dlsym(handle_, "DRV_ChannelPresent"));
    api_.channelLimits =
        reinterpret_cast<int (*)(int, double*, double*)>(::dlsym(handle_, "DRV_ChannelLimits"));
    return LoadStatus::Ok;
}

void SensorLibrary::Unload() {
    if (handle_) {
        ::dlclose(handle_);
        handle_ = nullptr;
    }
    api_ = {};
}

}  // namespace corvane
