// monitor_context.h - what the application object owns for the whole run and
// hands to the main frame and its pages.
#ifndef CORVANE_APP_MONITOR_CONTEXT_H
#define CORVANE_APP_MONITOR_CONTEXT_H

#include "app/channels.h"
#include "app/monitor_settings.h"
#include "app/sensor_library.h"

#include <string>

namespace corvane {

struct MonitorContext {
    ChannelTable& channels;    // the active channels
    SensorReadings& readings;  // written by the owning sensor page only
    MonitorSettings& settings;
    const SensorEntryPoints& sensors;
    bool engine3D;  // an OpenGL context can be made on this display
    // The folder of the metrics export (absolute); empty when it is off.
    std::string metricsFolder = {};
    // The chip found at start-up, for the export's chip info.
    ChipInfo chip = {};
};

}  // namespace corvane

#endif  // CORVANE_APP_MONITOR_CONTEXT_H
