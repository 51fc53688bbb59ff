#include "app/sensor_library.h"

#include <cmath>

namespace corvane {

const std::array<SensorEntryPoint, 17> kSensorEntryPoints{{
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
}};

bool ReadFailed(const SensorEntryPoints& sensors, int channel, double value) {
    if (std::isnan(value)) {
        return true;
    }
    return sensors.channelReadOk != nullptr && sensors.channelReadOk(channel) == 0;
}

}  // namespace corvane
