// channels.h - the ten sensor channels, their per-chip defaults and the
// latest readings.
#ifndef CORVANE_APP_CHANNELS_H
#define CORVANE_APP_CHANNELS_H

#include "senvik/senvik.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace corvane {

// Fixed order: setting names, warning texts and shutdown texts are tables in
// this order.  The numbers are the sensor library's (DRV_ChannelPresent).
enum ChannelId : int {
    P12V = SENVIK_P12V,
    N12V = SENVIK_N12V,
    P5V = SENVIK_P5V,
    N5V = SENVIK_N5V,
    P3V3 = SENVIK_P3V3,
    VCore = SENVIK_VCORE,
    CpuTemp = SENVIK_CPU_TEMP,
    SysTemp = SENVIK_SYS_TEMP,
    CpuFan = SENVIK_CPU_FAN,
    ChassisFan = SENVIK_CHASSIS_FAN,
};
inline constexpr int kChannelCount = SENVIK_CHANNEL_COUNT;

enum class ChannelCategory { Voltage, Temperature, FanSpeed };

constexpr ChannelCategory CategoryOf(int channel) {
    return channel <= VCore     ? ChannelCategory::Voltage
           : channel <= SysTemp ? ChannelCategory::Temperature
                                : ChannelCategory::FanSpeed;
}

// The flags are doubles too, exactly 0.0 or 1.0, tested against 0.0.
struct SensorChannel {
    double supported;
    double shutdownLower;
    double shutdownUpper;
    double defaultLower;
    double defaultUpper;
    double checked;
};

using ChannelTable = std::array<SensorChannel, kChannelCount>;

enum ChipIndex : int {
    Generic = 0,
    W782D = 1,
    VT686A = 2,
    NS366 = 3,
    SIS5595 = 4,
    W83627HF = 5,
    ITE8705 = 6,
    SMSC192 = 7,
};
inline constexpr int kChipCount = 8;

struct ChipIdEntry {
    std::uint32_t chipId;
    ChipIndex index;
    const char* name;
};
// The ids are the sensor library's; the names are what the trace shows.
inline constexpr std::array<ChipIdEntry, 7> kChipIds{{
    {SENVIK_CHIP_W83782D, W782D, "W782D"},
    {SENVIK_CHIP_VIA686A, VT686A, "VT686A"},
    {SENVIK_CHIP_PC87366, NS366, "NS366"},
    {SENVIK_CHIP_SIS5595, SIS5595, "SIS5595"},
    {SENVIK_CHIP_W83627HF, W83627HF, "W83627HF"},
    {SENVIK_CHIP_IT8705, ITE8705, "ITE8705"},
    {SENVIK_CHIP_SMSC47M192, SMSC192, "SMSC192"},
}};

// Exact match on the chip id; any other id runs with the Generic row.
// `name` is null for Generic.
ChipIndex ChipIndexFromId(std::uint32_t chipId, const char** name = nullptr);

extern const std::array<ChannelTable, kChipCount> kChipDefaults;

// A channel's warning defaults on this machine.
struct WarningLimits {
    double lower;
    double upper;
};

// The sensor library's optional DRV_ChannelLimits: the limits the chip holds
// for a channel, filling only those it reports; 0 when it reports neither.
using ChipLimitsReader = int (*)(int channel, double* upper, double* lower);

// What the sensor library tells of a channel at start, beyond the chip's
// limits: the first reading and DRV_ChannelTraits (SENVIK_TRAIT_* bits, and
// for a temperature the highest reading meant in normal use).  Unknown
// values are NaN.
struct ChannelFacts {
    double reading = NAN;
    unsigned traits = 0;
    double high = NAN;
};
using MachineFacts = std::array<ChannelFacts, kChannelCount>;

// The lower default of a fan on the Generic row whose chip holds no minimum:
// below today's slow fans, while a stopped or failing fan still warns.
inline constexpr double kGenericFanLowerDefault = 300.0;

// The defaults of a channel for the first run and for the setting page's
// Default.  A known chip keeps its row.  The Generic row stands for chips
// of every age, so there the defaults are limits a healthy machine does not
// cross from the first start (facts may be null):
//   - the chip's own limits (chipLimits, may be null) where they make a
//     usable window; a limit of 0, or one the reading at start already
//     crosses, is not a limit, and a supply rail's window must hold its
//     nominal voltage and lie well inside half and double of it;
//   - a temperature's upper limit from what the sensor is meant to reach
//     (its own sane high or critical limit, else its processor family);
//   - a fan without a usable minimum gets kGenericFanLowerDefault, below the
//     speed it turns at start; a fan the firmware runs may stand when idle,
//     so it has no lower limit.
// All of them stay within the row's shutdown bounds.
WarningLimits ChannelDefaultLimits(ChipIndex chip, int channel, ChipLimitsReader chipLimits,
                                   const ChannelFacts* facts = nullptr);

// The active channels at start-up: the chip's row of kChipDefaults with each
// channel's defaults from ChannelDefaultLimits.  On the Generic row, fans
// that the board does not run itself (SENVIK_TRAIT_FANS_ELSEWHERE) are not
// checked.
ChannelTable ActiveChannelsOf(ChipIndex chip, ChipLimitsReader chipLimits,
                              const MachineFacts* facts = nullptr);

// Latest value of each channel; all start at 0 before the first poll.
struct SensorReadings {
    std::array<double, 8> value{};  // volts for 0..5, degrees Celsius for 6 and 7
    std::array<int, 2> fanRpm{};    // channels 8 and 9; -1 = fan not detected
    // The last read of the channel failed: what value and fanRpm hold for it
    // is no measurement, and nothing may be shown, judged or exported as one.
    std::array<bool, kChannelCount> unreadable{};

    // NaN for a channel whose last read failed.
    double Value(int channel) const {
        if (unreadable[channel]) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        return channel < CpuFan ? value[channel] : static_cast<double>(fanRpm[channel - CpuFan]);
    }
};

}  // namespace corvane

#endif  // CORVANE_APP_CHANNELS_H
