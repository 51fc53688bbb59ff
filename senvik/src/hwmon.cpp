#include "hwmon.h"

#include "report.h"

namespace senvik {

std::unique_ptr<SensorSource> OpenSensorsWithConfig(std::FILE*)
{
    Report("no usable sensor chip found");
    return nullptr;
}

std::unique_ptr<SensorSource> OpenSystemSensors() { return OpenSensorsWithConfig(nullptr); }

}  // namespace senvik
