// The real chip, read through libsensors.
#pragma once

#include "source.h"

#include <memory>

namespace senvik {

// Initialises libsensors and picks the board's monitoring chip.  configPath
// names the configuration file to use; null means the system's
// (/etc/sensors3.conf and /etc/sensors.d).  Returns null, with the reason on standard error, when no
// chip carries any of the channels.  libsensors keeps process-wide state, so
// at most one such source may exist at a time.
std::unique_ptr<SensorSource> OpenSensors(const char* configPath);

}  // namespace senvik
