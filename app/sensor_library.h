// sensor_library.h - the sensor library, loaded by file name at start-up and
// bound entry point by entry point.
#ifndef CORVANE_APP_SENSOR_LIBRARY_H
#define CORVANE_APP_SENSOR_LIBRARY_H

#include "senvik/senvik.h"

#include <array>
#include <string>

namespace corvane {

struct SensorEntryPoints {
    int (*openDevFile)();
    int (*closeDevFile)();
    int (*initial)(ChipInfo*);
    double (*vinP12Voltage)();
    double (*vinN12Voltage)();
    double (*vinP5Voltage)();
    double (*vinN5Voltage)();
    double (*vinP3_3Voltage)();
    double (*vCoreaVoltage)();
    int (*cpuTemperature)(float*, uint32_t*);
    int (*sysTemperature)(float*, uint32_t*);
    int (*cpuFanSpeed)();
    int (*chaFanSpeed)();
    int (*pwrFanSpeed)();
    // Optional: absent in libraries that cannot tell.
    int (*channelPresent)(int);
    // Optional: the limits the chip itself holds for a channel (upper, lower).
    int (*channelLimits)(int, double*, double*);
};

class SensorLibrary {
public:
    enum class LoadStatus { Ok, NotFound, MissingEntryPoint };

    SensorLibrary() = default;
    ~SensorLibrary();
    SensorLibrary(const SensorLibrary&) = delete;
    SensorLibrary& operator=(const SensorLibrary&) = delete;

    // dlopen by name with the standard search order (the program's RUNPATH
    // names its library folder), then every entry point by name.  On
    // MissingEntryPoint, *missing names the first one not found.
    LoadStatus Load(const char* fileName, std::string* missing, std::string* loaderError);
    void Unload();
    bool IsLoaded() const { return handle_ != nullptr; }

    const SensorEntryPoints& Api() const { return api_; }

private:
    void* handle_ = nullptr;
    SensorEntryPoints api_{};
};

// One entry point of the library: its exported name and the member of
// SensorEntryPoints it binds.  A required one missing refuses the library; an
// optional one missing leaves its member null.
struct SensorEntryPoint {
    const char* name;
    void (*bind)(SensorEntryPoints& api, void* symbol);
    bool required;
};

// In binding order: the first required name missing is the one reported.
extern const std::array<SensorEntryPoint, 16> kSensorEntryPoints;

}  // namespace corvane

#endif  // CORVANE_APP_SENSOR_LIBRARY_H
