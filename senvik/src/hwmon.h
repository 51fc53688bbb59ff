// The real chip, read through libsensors.
#pragma once

#include "source.h"

#include <cstdio>
#include <memory>

namespace senvik {

// Initialises libsensors with the system's configuration and picks the
// board's monitoring chip.  Null (reason on standard error) when no usable
// chip is found.
std::unique_ptr<SensorSource> OpenSystemSensors();

// As above with the configuration read from config (null: no configuration
// at all, only what the drivers report).  For tests.
std::unique_ptr<SensorSource> OpenSensorsWithConfig(std::FILE* config);

}  // namespace senvik
