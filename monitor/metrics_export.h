// metrics_export.h - the readings, limits, check flags and alarms as a
// Prometheus text exposition, and the file that node_exporter's textfile
// collector reads it from.  Plain code of data and one folder, so it runs
// without Qt, a display or a chip.
#ifndef CORVANE_MONITOR_METRICS_EXPORT_H
#define CORVANE_MONITOR_METRICS_EXPORT_H

#include "app/channels.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace corvane {

// The file in the export folder; the collector reads only names ending in
// ".prom", so the temporary files written beside it are never picked up.
inline constexpr const char* kMetricsFileName = "corvane.prom";

// One channel as exported.  A channel the board does not carry has no
// series at all; a fan that is not detected, a sensor that could not be
// read, or a category not read yet keeps its limits and flag but has no
// reading.  Once its category was read, `readOk` says whether its sensor
// gave a value (corvane_sensor_ok), so a failed read is never taken for a
// fan that is not there.
struct ExportedChannel {
    bool supported = false;
    bool read = false;  // its category has been read
    bool readOk = false;
    bool hasReading = false;
    double reading = 0.0;
    double upper = 0.0;
    double lower = 0.0;
    bool checked = false;
};

struct MetricsSnapshot {
    std::array<ExportedChannel, kChannelCount> channels{};
    std::array<bool, 3> alarm{};                  // by ChannelCategory
    std::array<double, 3> lastReadTime{};         // Unix seconds; 0 = not read yet
    std::array<double, 3> pollIntervalSeconds{};  // by ChannelCategory
    std::string chipName;
    int busInterface = -1;
};

// ReadSetting(item, kind) of the settings store.
using MetricsSettingReader = std::function<double(int item, int kind)>;

// The snapshot of the state in force: limits and intervals from the store,
// check flags from the active channels (what the evaluation uses), readings
// only for categories already read and never for a fan reading below 0.
MetricsSnapshot TakeMetricsSnapshot(const ChannelTable& channels, const SensorReadings& readings,
                                    const MetricsSettingReader& readSetting,
                                    const std::array<bool, 3>& alarm,
                                    const std::array<double, 3>& lastReadTime,
                                    const std::string& chipName, int busInterface);

// The exposition text: every metric family with its HELP and TYPE, gauges
// only, no timestamps (the textfile collector refuses them).
std::string FormatMetrics(const MetricsSnapshot& snapshot);

// The label values of the bus numbers the sensor library reports ("isa",
// "i2c", ...); a number it does not know is given as its digits.
std::string BusLabel(int busInterface);

// The exposition file in a folder the administrator names.  Each write goes
// to a new temporary file in that folder (created exclusively, so a planted
// name or link is never written through) and is renamed over the final name,
// which replaces whatever is there rather than following it.  A reader sees
// the old file or the new one, never a part.
class MetricsFile {
public:
    explicit MetricsFile(std::string folder);
    ~MetricsFile() = default;
    MetricsFile(const MetricsFile&) = delete;
    MetricsFile& operator=(const MetricsFile&) = delete;

    // False with *error saying what failed (the folder and the reason); the
    // previous file, if any, stays as it was.
    bool Write(const std::string& text, std::string* error);
    // Removes the file, if this object wrote it.
    void Remove();

    const std::string& Path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
    bool written_ = false;
};

// "At most once a second": when the last write was less than the minimum
// gap ago, how long to wait before the next one.  Times in milliseconds of a
// monotonic clock.
class WriteThrottle {
public:
    explicit WriteThrottle(std::int64_t minimumGapMs = 1000) : gap_(minimumGapMs) {}
    // 0 when a write may go now, else the milliseconds to wait.
    std::int64_t DelayAt(std::int64_t nowMs) const;
    void Wrote(std::int64_t nowMs) {
        last_ = nowMs;
        wrote_ = true;
    }

private:
    std::int64_t gap_;
    std::int64_t last_ = 0;
    bool wrote_ = false;
};

}  // namespace corvane

#endif  // CORVANE_MONITOR_METRICS_EXPORT_H
