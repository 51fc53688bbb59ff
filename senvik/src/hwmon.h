// The real chip, read through libsensors.
#ifndef SENVIK_SRC_HWMON_H
#define SENVIK_SRC_HWMON_H

#include "senvik/src/source.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace senvik {

// Initialises libsensors with exactly the configuration file configPath and
// picks the board's monitoring chip.  Returns null, with the reason on
// standard error, when the file cannot be read or no chip carries any of the
// channels.  libsensors keeps process-wide state, so at most one such source
// may exist at a time.
std::unique_ptr<SensorSource> OpenSensors(const char* configPath);

// As OpenSensors, with the configuration the library runs on: Senvik's chip
// statements (ChipStatements) followed by the system's files under etcDir
// (SystemConfigFiles), so that a board's own lines take precedence.  A file
// that cannot be read is reported and left out.
std::unique_ptr<SensorSource> OpenSystemSensors(const std::string& etcDir = "/etc");

// The system's configuration files in the order libsensors reads them:
// sensors3.conf (else sensors.conf) when it exists, then the regular files
// of sensors.d sorted by name, hidden ones left out.
std::vector<std::string> SystemConfigFiles(const std::string& etcDir);

// The channel (SENVIK_P12V ...) a driver or board label names for an input
// of libsensors feature type `type` (voltage, temperature or fan), or -1.
// Case, blanks, signs and the words drivers add ("Voltage", "Temperature",
// "Speed", "Fan 2") do not matter.  CPUTIN names no channel: it is the CPU
// temperature's last resort, chosen apart.
int ChannelOfLabel(std::string_view label, int type);

// The compute lines of the known chips' reference designs.
std::string_view ChipStatements();

}  // namespace senvik

#endif  // SENVIK_SRC_HWMON_H
