// Channel names and kinds shared by both sensor sources.
#ifndef SENVIK_SRC_CHANNELS_H
#define SENVIK_SRC_CHANNELS_H

#include "senvik/senvik.h"

#include <array>
#include <string_view>

namespace senvik {

// Names as the simulation file spells them, in channel order.
inline constexpr std::array<std::string_view, SENVIK_CHANNEL_COUNT> kChannelNames = {
    "P12V", "N12V", "P5V", "N5V", "P3V3", "VCore", "CpuTemp", "SysTemp", "CpuFan", "ChassisFan"};

inline constexpr bool IsValidChannel(int channel) {
    return channel >= 0 && channel < SENVIK_CHANNEL_COUNT;
}
inline constexpr bool IsVoltage(int channel) {
    return channel >= SENVIK_P12V && channel <= SENVIK_VCORE;
}
inline constexpr bool IsTemperature(int channel) {
    return channel == SENVIK_CPU_TEMP || channel == SENVIK_SYS_TEMP;
}
inline constexpr bool IsFan(int channel) {
    return channel == SENVIK_CPU_FAN || channel == SENVIK_CHASSIS_FAN;
}

// What a reader hands back for a channel the board does not carry.
inline constexpr double AbsentValue(int channel) { return IsFan(channel) ? -1.0 : 0.0; }

// One chip of the id table: the hwmon driver name, the short name used in
// simulation files, and the id the program selects its defaults by.
struct KnownChip {
    std::string_view driver;
    std::string_view shortName;
    uint32_t chipId;
};

inline constexpr std::array<KnownChip, 7> kKnownChips = {{
    {"w83782d", "W782D", SENVIK_CHIP_W83782D},
    {"via686a", "VT686A", SENVIK_CHIP_VIA686A},
    {"pc87366", "NS366", SENVIK_CHIP_PC87366},
    {"sis5595", "SIS5595", SENVIK_CHIP_SIS5595},
    {"w83627hf", "W83627HF", SENVIK_CHIP_W83627HF},
    {"it87", "ITE8705", SENVIK_CHIP_IT8705},
    {"smsc47m192", "SMSC192", SENVIK_CHIP_SMSC47M192},
}};

// ASCII comparison without regard to case, for names and labels.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Source-independent reader semantics, so both sources convert the same way.
// A fan value below zero means "not detected"; fractional rpm truncate.
int FanFromValue(double rpm);
// Thousandths of a degree, two's complement in 32 bits, saturated.
uint32_t RawFromCelsius(double celsius);

}  // namespace senvik

#endif  // SENVIK_SRC_CHANNELS_H
