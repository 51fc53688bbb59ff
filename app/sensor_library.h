// sensor_library.h - the sensor library, loaded by file name at start-up and
// bound entry point by entry point.
#ifndef CORVANE_APP_SENSOR_LIBRARY_H
#define CORVANE_APP_SENSOR_LIBRARY_H

#include "app/channels.h"
#include "platform/shared_library.h"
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
    // Optional: whether the channel's last read measured a value.
    int (*channelReadOk)(int);
    // Optional: "<chip> <label>" of the input behind a channel.
    int (*channelSource)(int, char*, int);
    // Optional: SENVIK_TRAIT_* bits and the temperature meant in normal use.
    int (*channelTraits)(int, unsigned*, double*);
};

// In binding order: the first required name missing is the one reported.
using SensorEntryPoint = EntryPoint<SensorEntryPoints>;
extern const std::array<SensorEntryPoint, 19> kSensorEntryPoints;

// Whether the read of `channel` that just returned `value` failed: the
// library says so (DRV_ChannelReadOk), or, from a library without that entry
// point, the value is NaN.
bool ReadFailed(const SensorEntryPoints& sensors, int channel, double value);

// The readings of the ten channels now, through the library's readers (a
// temperature as the float it travels as, a fan in whole rpm).
SensorReadings ReadAllChannels(const SensorEntryPoints& api);

// What the library tells of each channel at start: its reading (NaN for a
// channel it does not carry) and its traits where it has the entry point.
MachineFacts ReadMachineFacts(const SensorEntryPoints& api, const SensorReadings& readings);

// The channel's source as the library names it; empty when it cannot tell.
std::string ChannelSourceOf(const SensorEntryPoints& api, int channel);

class SensorLibrary {
public:
    using LoadStatus = SharedLibrary::LoadStatus;

    // Opens the library by name (see SharedLibrary::Open), then binds
    // kSensorEntryPoints.  On MissingEntryPoint, *missing names the first
    // one not found.
    LoadStatus Load(const char* fileName, std::string* missing, std::string* loaderError) {
        return library_.Load(fileName, kSensorEntryPoints, &api_, missing, loaderError);
    }
    void Unload() {
        library_.Close();
        api_ = {};
    }
    bool IsLoaded() const { return library_.IsOpen(); }

    const SensorEntryPoints& Api() const { return api_; }

private:
    SharedLibrary library_;
    SensorEntryPoints api_{};
};

}  // namespace corvane

#endif  // CORVANE_APP_SENSOR_LIBRARY_H
