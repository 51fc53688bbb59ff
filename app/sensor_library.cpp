/*
 * Names the library's entry points for binding into SensorEntryPoints, and reads the channels
 * through them. ReadAllChannels calls each channel reader once, then marks every channel whose
 * read failed. ReadMachineFacts combines such a snapshot with the optional presence and trait
 * entry points to describe each channel at start. Each optional entry point used here is tested
 * for null before it is called.
 */
#include "app/sensor_library.h"

#include <cmath>

namespace corvane {

// The third field marks a required entry point: the first 14 are required and the last 5 optional.
const std::array<SensorEntryPoint, 19> kSensorEntryPoints{{
    {"DRV_OpenDevFile", BindEntryPoint<&SensorEntryPoints::openDevFile>, true},
    {"DRV_CloseDevFile", BindEntryPoint<&SensorEntryPoints::closeDevFile>, true},
    {"DRV_Initial", BindEntryPoint<&SensorEntryPoints::initial>, true},
    {"DRV_VinP12Voltage", BindEntryPoint<&SensorEntryPoints::vinP12Voltage>, true},
    {"DRV_VinN12Voltage", BindEntryPoint<&SensorEntryPoints::vinN12Voltage>, true},
    {"DRV_VinP5Voltage", BindEntryPoint<&SensorEntryPoints::vinP5Voltage>, true},
    {"DRV_VinN5Voltage", BindEntryPoint<&SensorEntryPoints::vinN5Voltage>, true},
    {"DRV_VinP3_3Voltage", BindEntryPoint<&SensorEntryPoints::vinP3_3Voltage>, true},
    {"DRV_VCoreaVoltage", BindEntryPoint<&SensorEntryPoints::vCoreaVoltage>, true},
    {"DRV_CPUTemperature", BindEntryPoint<&SensorEntryPoints::cpuTemperature>, true},
    {"DRV_SYSTemperature", BindEntryPoint<&SensorEntryPoints::sysTemperature>, true},
    {"DRV_CPUFanSpeed", BindEntryPoint<&SensorEntryPoints::cpuFanSpeed>, true},
    {"DRV_CHAFanSpeed", BindEntryPoint<&SensorEntryPoints::chaFanSpeed>, true},
    {"DRV_PWRFanSpeed", BindEntryPoint<&SensorEntryPoints::pwrFanSpeed>, true},
    {"DRV_ChannelPresent", BindEntryPoint<&SensorEntryPoints::channelPresent>, false},
    {"DRV_ChannelLimits", BindEntryPoint<&SensorEntryPoints::channelLimits>, false},
    {"DRV_ChannelReadOk", BindEntryPoint<&SensorEntryPoints::channelReadOk>, false},
    {"DRV_ChannelSource", BindEntryPoint<&SensorEntryPoints::channelSource>, false},
    {"DRV_ChannelTraits", BindEntryPoint<&SensorEntryPoints::channelTraits>, false},
}};

// NaN always counts as failed. Otherwise a library with channelReadOk decides, and its 0 means
// failed. For example, a fan read of 0 rpm with channelReadOk returning 1 is a valid reading.
bool ReadFailed(const SensorEntryPoints& sensors, int channel, double value) {
    if (std::isnan(value)) {
        return true;
    }
    return sensors.channelReadOk != nullptr && sensors.channelReadOk(channel) == 0;
}

SensorReadings ReadAllChannels(const SensorEntryPoints& api) {
    SensorReadings readings;
    // The array is indexed by channel id, so its order must follow the ids from P12V to VCore.
    double (*const voltages[])() = {api.vinP12Voltage, api.vinN12Voltage,  api.vinP5Voltage,
                                    api.vinN5Voltage,  api.vinP3_3Voltage, api.vCoreaVoltage};
    for (int channel = P12V; channel <= VCore; ++channel) {
        readings.value[channel] = voltages[channel]();
    }
    // The temperature readers fill the float through the pointer. Their return value is ignored,
    // and no second out-value is asked for. Resetting to 0.0 before each call keeps one reader's
    // value out of the other's channel if a reader writes nothing.
    float celsius = 0.0f;
    api.cpuTemperature(&celsius, nullptr);
    readings.value[CpuTemp] = celsius;
    celsius = 0.0f;
    api.sysTemperature(&celsius, nullptr);
    readings.value[SysTemp] = celsius;
    readings.fanRpm[0] = api.cpuFanSpeed();
    readings.fanRpm[1] = api.chaFanSpeed();
    // Each channel is asked right after all readers ran: a reader leaves the
    // others' state alone, so the answers still hold.
    for (int channel = 0; channel < kChannelCount; ++channel) {
        // Fan channels from CpuFan on index fanRpm by channel - CpuFan. A converted int is never
        // NaN, so only channelReadOk can mark a fan unreadable.
        const double value = channel < CpuFan
                                 ? readings.value[channel]
                                 : static_cast<double>(readings.fanRpm[channel - CpuFan]);
        readings.unreadable[channel] = ReadFailed(api, channel, value);
    }
    return readings;
}

MachineFacts ReadMachineFacts(const SensorEntryPoints& api, const SensorReadings& readings) {
    MachineFacts facts{};
    for (int channel = 0; channel < kChannelCount; ++channel) {
        ChannelFacts& known = facts[channel];
        // Without channelPresent every channel counts as present. A channel reported absent keeps
        // its value-initialized facts.
        if (api.channelPresent && api.channelPresent(channel) == 0) {
            continue;
        }
        known.reading = readings.Value(channel);
        if (api.channelTraits) {
            unsigned traits = 0;
            double high = NAN;
            // Traits and the temperature are taken only on a nonzero return; otherwise `high`
            // leaves the call as NaN unless the library wrote it.
            if (api.channelTraits(channel, &traits, &high) != 0) {
                known.traits = traits;
                known.high = high;
            }
        }
    }
    return facts;
}

std::string ChannelSourceOf(const SensorEntryPoints& api, int channel) {
    char text[128] = {};
    // A missing entry point or a zero return gives an empty name. The zeroed buffer and its size
    // go to the library.
    if (!api.channelSource || api.channelSource(channel, text, sizeof text) == 0) {
        return {};
    }
    return text;
}

}  // namespace corvane
