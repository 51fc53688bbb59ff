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

namespace {

// The voltage a supply rail carries; 0 for the core voltage.
double NominalVolts(int channel) {
    switch (channel) {
    case P12V:
        return 12.0;
    case N12V:
        return -12.0;
    case P5V:
        return 5.0;
    case N5V:
        return -5.0;
    case P3V3:
        return 3.3;
    default:
        return 0.0;
    }
}

// How far a chip's own window may reach from a rail's nominal voltage: a
// window that would hold half or double of it is not a warning window.
constexpr double kRailWindowReach = 0.25;

// A temperature without any limit of its own that reads this close to the
// row's limit at start may go this far above its first reading before it
// warns.
constexpr double kTemperatureNearLimit = 5.0;
constexpr double kTemperatureHeadroom = 10.0;

// The Generic row's voltage window from the chip's limits and the reading
// at start.
WarningLimits GenericVoltageLimits(int channel, const SensorChannel& row, WarningLimits limits,
                                   double upper, double lower, double atStart) {
    // A limit of 0 is one never set; one the reading at start crosses was
    // set for another wiring.
    const auto usable = [&](double v) { return std::isfinite(v) && v != 0.0; };
    const bool hasReading = std::isfinite(atStart);
    if (usable(lower) && !(hasReading && atStart < lower)) {
        limits.lower = std::max(lower, row.shutdownLower);
    }
    if (usable(upper) && !(hasReading && atStart > upper)) {
        limits.upper = std::min(upper, row.shutdownUpper);
    }
    const double nominal = NominalVolts(channel);
    if (nominal != 0.0) {
        const double reach = kRailWindowReach * std::fabs(nominal);
        const bool sane = limits.lower < nominal && nominal < limits.upper &&
                          limits.lower >= nominal - reach && limits.upper <= nominal + reach;
        if (!sane) {
            limits = {row.defaultLower, row.defaultUpper};
        }
    } else if (hasReading && atStart > 0.0 && atStart < limits.lower) {
        // Today's processors lower their core voltage when idle.
        limits.lower = std::max(row.shutdownLower, std::floor(atStart * 50.0) / 100.0);
    }
    if (!(limits.lower < limits.upper)) {
        limits = {row.defaultLower, row.defaultUpper};
    }
    return limits;
}

}  // namespace

WarningLimits ChannelDefaultLimits(ChipIndex chip, int channel, ChipLimitsReader chipLimits,
                                   const ChannelFacts* facts) {
    const SensorChannel& row = kChipDefaults[chip][channel];
    WarningLimits limits{row.defaultLower, row.defaultUpper};
    if (chip != Generic) {
        return limits;
    }
    const ChannelFacts known = facts ? *facts : ChannelFacts{};
    const double atStart = known.reading;
    const bool hasReading = std::isfinite(atStart);
    double upper = NAN;
    double lower = NAN;
    if (chipLimits) {
        chipLimits(channel, &upper, &lower);
    }
    switch (CategoryOf(channel)) {
    case ChannelCategory::Voltage:
        return GenericVoltageLimits(channel, row, limits, upper, lower, atStart);
    case ChannelCategory::Temperature: {
        // What the sensor is meant to reach; else the chip's own maximum
        // where it is a limit at all.
        double high = known.high;
        if (!std::isfinite(high) && std::isfinite(upper) && upper > 0.0 &&
            !(hasReading && atStart >= upper)) {
            high = upper;
        }
        if (std::isfinite(high) && high > row.defaultLower) {
            limits.upper = std::min(high, row.shutdownUpper);
        } else if (hasReading && atStart + kTemperatureNearLimit > limits.upper) {
            // Nothing says how warm this sensor may run, and it already
            // reads near the row's limit: a warning from the first poll
            // would only teach the user to ignore it.
            limits.upper = std::min(std::ceil(atStart) + kTemperatureHeadroom, row.shutdownUpper);
        }
        if (std::isfinite(lower) && std::max(lower, row.shutdownLower) < limits.upper) {
            limits.lower = std::max(lower, row.shutdownLower);
        }
        return limits;
    }
    case ChannelCategory::FanSpeed:
        break;
    }
    if ((known.traits & SENVIK_TRAIT_FIRMWARE_FAN) != 0) {
        limits.lower = 0.0;
    } else if (std::isfinite(lower) && lower > 0.0 && !(hasReading && atStart < lower)) {
        // A minimum the firmware set above the running speed is not one.
        limits.lower = lower;
    } else {
        limits.lower = kGenericFanLowerDefault;
        if (hasReading && atStart > 0.0 && atStart < 2.0 * limits.lower) {
            limits.lower = std::floor(atStart / 2.0);
        }
    }
    if (!(limits.lower < limits.upper)) {
        limits.lower = kGenericFanLowerDefault;
    }
    if (std::isfinite(upper) && upper > limits.lower && !(hasReading && atStart > upper)) {
        limits.upper = upper;
    }
    return limits;
}

ChannelTable ActiveChannelsOf(ChipIndex chip, ChipLimitsReader chipLimits,
                              const MachineFacts* facts) {
    ChannelTable channels = kChipDefaults[chip];
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const ChannelFacts* known = facts ? &(*facts)[channel] : nullptr;
        const WarningLimits limits = ChannelDefaultLimits(chip, channel, chipLimits, known);
        channels[channel].defaultLower = limits.lower;
        channels[channel].defaultUpper = limits.upper;
        if (chip == Generic && known && (known->traits & SENVIK_TRAIT_FANS_ELSEWHERE) != 0) {
            channels[channel].checked = 0.0;
        }
    }
    return channels;
}

}  // namespace corvane
