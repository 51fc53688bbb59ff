// The interface both sensor sources (simulated chip, libsensors) implement.
#pragma once

#include "senvik.h"

namespace senvik {

class SensorSource {
public:
    virtual ~SensorSource() = default;

    virtual ChipInfo Chip() const = 0;
    virtual bool Present(int channel) = 0;
    // Volts, degrees Celsius or rpm; AbsentValue(channel) when not carried,
    // and a fan that is not detected reads -1.
    virtual double Read(int channel) = 0;
};

}  // namespace senvik
