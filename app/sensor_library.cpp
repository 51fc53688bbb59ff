#include "app/sensor_library.h"

#include "app/install_layout.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace corvane {

namespace {

// Stores a dlsym result in the member it belongs to; the cast from void* is
// how a symbol becomes a function pointer.
template <auto Member>
void BindTo(SensorEntryPoints& api, void* symbol) {
    using Pointer = std::remove_reference_t<decltype(api.*Member)>;
    api.*Member = reinterpret_cast<Pointer>(symbol);
}

}  // namespace

const std::array<SensorEntryPoint, 16> kSensorEntryPoints{{
    {"DRV_OpenDevFile", BindTo<&SensorEntryPoints::openDevFile>, true},
    {"DRV_CloseDevFile", BindTo<&SensorEntryPoints::closeDevFile>, true},
    {"DRV_Initial", BindTo<&SensorEntryPoints::initial>, true},
    {"DRV_VinP12Voltage", BindTo<&SensorEntryPoints::vinP12Voltage>, true},
    {"DRV_VinN12Voltage", BindTo<&SensorEntryPoints::vinN12Voltage>, true},
    {"DRV_VinP5Voltage", BindTo<&SensorEntryPoints::vinP5Voltage>, true},
    {"DRV_VinN5Voltage", BindTo<&SensorEntryPoints::vinN5Voltage>, true},
    {"DRV_VinP3_3Voltage", BindTo<&SensorEntryPoints::vinP3_3Voltage>, true},
    {"DRV_VCoreaVoltage", BindTo<&SensorEntryPoints::vCoreaVoltage>, true},
    {"DRV_CPUTemperature", BindTo<&SensorEntryPoints::cpuTemperature>, true},
    {"DRV_SYSTemperature", BindTo<&SensorEntryPoints::sysTemperature>, true},
    {"DRV_CPUFanSpeed", BindTo<&SensorEntryPoints::cpuFanSpeed>, true},
    {"DRV_CHAFanSpeed", BindTo<&SensorEntryPoints::chaFanSpeed>, true},
    {"DRV_PWRFanSpeed", BindTo<&SensorEntryPoints::pwrFanSpeed>, true},
    {"DRV_ChannelPresent", BindTo<&SensorEntryPoints::channelPresent>, false},
    {"DRV_ChannelLimits", BindTo<&SensorEntryPoints::channelLimits>, false},
}};

SensorLibrary::~SensorLibrary() { Unload(); }

SensorLibrary::LoadStatus SensorLibrary::Load(const char* fileName, std::string* missing,
                                              std::string* loaderError) {
    Unload();
    handle_ = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle_ && std::string(fileName).find('/') == std::string::npos) {
        // The folders the program's RUNPATH names, tried by hand as well
        // because an interposed dlopen (the sanitizers') looks at its own
        // RUNPATH instead of the program's.
        for (const std::string& dir : ProgramLibraryDirs()) {
            handle_ = ::dlopen((dir + "/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle_) {
                break;
            }
        }
    }
    if (!handle_) {
        if (const char* text = ::dlerror(); text && loaderError) {
            *loaderError = text;
        }
        return LoadStatus::NotFound;
    }
    for (const SensorEntryPoint& entry : kSensorEntryPoints) {
        void* symbol = ::dlsym(handle_, entry.name);
        if (!symbol && entry.required) {
            if (missing) {
                *missing = entry.name;
            }
            Unload();
            return LoadStatus::MissingEntryPoint;
        }
        entry.bind(api_, symbol);
    }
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
