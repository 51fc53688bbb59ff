#include "app/channels.h"

#include <algorithm>
#include <cmath>

namespace corvane {

ChipIndex ChipIndexFromId(std::uint32_t chipId, const char** name) {
    for (const ChipIdEntry& entry : kChipIds) {
        if (entry.chipId == chipId) {
            if (name) {
                *name = entry.name;
            }
            return entry.index;
        }
    }
    if (name) {
        *name = nullptr;
    }
    return Generic;
}

namespace {

// One row per channel and chip, columns in the field order of SensorChannel.
// Rows that several chips share are spelled out per chip so that each chip's
// row reads straight down.
constexpr SensorChannel kP12VGeneric{1.0, 10.0, 14.0, 11.0, 13.0, 1.0};
constexpr SensorChannel kP12V{1.0, 10.0, 14.0, 11.2, 12.8, 1.0};
constexpr SensorChannel kN12VGeneric{1.0, -14.0, -10.0, -13.0, -11.0, 1.0};
constexpr SensorChannel kN12V{1.0, -14.0, -10.0, -12.8, -11.2, 1.0};
constexpr SensorChannel kN12VAbsent{0.0, 0.0, 0.0, -13.0, -11.0, 1.0};
constexpr SensorChannel kN12VUnsupported{0.0, -14.0, -10.0, -12.8, -11.2, 1.0};
constexpr SensorChannel kP5VGeneric{1.0, 3.0, 7.0, 4.0, 6.0, 1.0};
constexpr SensorChannel kP5V{1.0, 4.0, 6.0, 4.6, 5.4, 1.0};
constexpr SensorChannel kN5VGeneric{0.0, -7.0, -3.0, -6.0, -4.0, 1.0};
constexpr SensorChannel kN5V{0.0, -6.0, -4.0, -5.4, -4.6, 1.0};
constexpr SensorChannel kN5VAbsent{0.0, 0.0, 0.0, -6.0, -4.0, 1.0};
constexpr SensorChannel kP3V3Generic{1.0, 1.3, 5.3, 2.3, 4.3, 1.0};
constexpr SensorChannel kP3V3{1.0, 2.3, 4.0, 3.05, 3.55, 1.0};
constexpr SensorChannel kVCoreGeneric{1.0, 0.0, 6.0, 1.0, 5.0, 1.0};
constexpr SensorChannel kVCore{1.0, 1.0, 4.1, 1.5, 2.0, 1.0};
constexpr SensorChannel kVCoreSmsc{1.0, 1.0, 4.1, 1.0, 2.5, 1.0};
constexpr SensorChannel kCpuTemp{1.0, 0.0, 100.0, 0.0, 60.0, 1.0};
constexpr SensorChannel kSysTempGeneric{1.0, 0.0, 100.0, 0.0, 45.0, 1.0};
constexpr SensorChannel kSysTemp{1.0, 0.0, 60.0, 0.0, 45.0, 1.0};
constexpr SensorChannel kSysTempAbsent{0.0, 0.0, 0.0, 0.0, 45.0, 1.0};
constexpr SensorChannel kCpuFanGeneric{1.0, 0.0, 0.0, 2000.0, 6000.0, 1.0};
constexpr SensorChannel kCpuFan{1.0, 0.0, 0.0, 3500.0, 6000.0, 1.0};
constexpr SensorChannel kCpuFanAbsent{0.0, 0.0, 0.0, 3500.0, 6000.0, 1.0};
constexpr SensorChannel kChassisFanGeneric{1.0, 0.0, 0.0, 2000.0, 6000.0, 1.0};
constexpr SensorChannel kChassisFan{1.0, 0.0, 0.0, 1400.0, 6000.0, 1.0};
constexpr SensorChannel kChassisFanSis{1.0, 0.0, 0.0, 2400.0, 6000.0, 1.0};
constexpr SensorChannel kChassisFanAbsent{0.0, 0.0, 0.0, 1400.0, 6000.0, 1.0};

}  // namespace

const std::array<ChannelTable, kChipCount> kChipDefaults{{
    // Generic
    {{kP12VGeneric, kN12VGeneric, kP5VGeneric, kN5VGeneric, kP3V3Generic, kVCoreGeneric, kCpuTemp,
      kSysTempGeneric, kCpuFanGeneric, kChassisFanGeneric}},
    // W782D
    {{kP12V, kN12V, kP5V, kN5V, kP3V3, kVCore, kCpuTemp, kSysTemp, kCpuFan, kChassisFan}},
    // VT686A
    {{kP12V, kN12VAbsent, kP5V, kN5VAbsent, kP3V3, kVCore, kCpuTemp, kSysTemp, kCpuFan,
      kChassisFan}},
    // NS366
    {{kP12V, kN12V, kP5V, kN5V, kP3V3, kVCore, kCpuTemp, kSysTemp, kCpuFan, kChassisFan}},
    // SIS5595
    {{kP12V, kN12VAbsent, kP5V, kN5VAbsent, kP3V3, kVCore, kCpuTemp, kSysTempAbsent, kCpuFan,
      kChassisFanSis}},
    // W83627HF
    {{kP12V, kN12V, kP5V, kN5V, kP3V3, kVCore, kCpuTemp, kSysTemp, kCpuFan, kChassisFan}},
    // ITE8705
    {{kP12V, kN12VUnsupported, kP5V, kN5V, kP3V3, kVCore, kCpuTemp, kSysTemp, kCpuFanAbsent,
      kChassisFanAbsent}},
    // SMSC192
    {{kP12V, kN12VUnsupported, kP5V, kN5V, kP3V3, kVCoreSmsc, kCpuTemp, kSysTemp, kCpuFan,
      kChassisFan}},
}};

WarningLimits ChannelDefaultLimits(ChipIndex chip, int channel, ChipLimitsReader chipLimits) {
    const SensorChannel& row = kChipDefaults[chip][channel];
    WarningLimits limits{row.defaultLower, row.defaultUpper};
    if (chip != Generic) {
        return limits;
    }
    const bool fan = CategoryOf(channel) == ChannelCategory::FanSpeed;
    if (fan) {
        limits.lower = kGenericFanLowerDefault;
    }
    double upper = NAN;
    double lower = NAN;
    if (!chipLimits || chipLimits(channel, &upper, &lower) == 0) {
        return limits;
    }
    if (fan) {
        // Drivers hold a fan minimum of 0 when none is set.
        WarningLimits reported{std::isfinite(lower) && lower > 0.0 ? lower : limits.lower,
                               std::isfinite(upper) ? upper : limits.upper};
        return reported.lower < reported.upper ? reported : limits;
    }
    // Within the shutdown bounds, so a reading never offers shutdown before
    // it warns.  A chip whose limits were never set often holds an empty
    // window (both 0): that would warn from the first poll, so the row stays
    // then.
    WarningLimits reported{
        std::isfinite(lower) ? std::max(lower, row.shutdownLower) : limits.lower,
        std::isfinite(upper) ? std::min(upper, row.shutdownUpper) : limits.upper};
    return reported.lower < reported.upper ? reported : limits;
}

ChannelTable ActiveChannelsOf(ChipIndex chip, ChipLimitsReader chipLimits) {
    ChannelTable channels = kChipDefaults[chip];
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const WarningLimits limits = ChannelDefaultLimits(chip, channel, chipLimits);
        channels[channel].defaultLower = limits.lower;
        channels[channel].defaultUpper = limits.upper;
    }
    return channels;
}

}  // namespace corvane
