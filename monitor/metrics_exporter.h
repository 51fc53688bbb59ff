// metrics_exporter.h - keeps the metrics file of the export folder up to
// date: after each category cycle, at most once a second, and removed when
// the exporter goes.  Owned by the monitoring cycle only while an export
// folder is set, so without one it costs nothing.
#ifndef CORVANE_MONITOR_METRICS_EXPORTER_H
#define CORVANE_MONITOR_METRICS_EXPORTER_H

#include "app/channels.h"
#include "monitor/metrics_export.h"

#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <functional>
#include <string>

namespace corvane {

struct MonitorContext;

class MetricsExporter {
public:
    using Reporter = std::function<void(const std::string& message)>;
    // Wall-clock time in Unix seconds, replaceable for tests.
    using WallClock = std::function<double()>;

    // `report` gets a failure to write once, until a write works again (on
    // stderr and in the trace when empty).
    MetricsExporter(MonitorContext& context, std::string folder, Reporter report = {},
                    WallClock now = {});
    ~MetricsExporter();
    MetricsExporter(const MetricsExporter&) = delete;
    MetricsExporter& operator=(const MetricsExporter&) = delete;

    // The category's sensors were just read and evaluated; `alarm` is the
    // alarm state of every category.
    void CategoryCycleDone(ChannelCategory category, const std::array<bool, 3>& alarm);

    const std::string& Path() const { return file_.Path(); }
    // A write is waiting for the end of the one-second gap.
    bool WritePending() const { return deferred_.isActive(); }

private:
    void WriteNow();

    MonitorContext& context_;
    MetricsFile file_;
    Reporter report_;
    WallClock now_;
    WriteThrottle throttle_;
    QElapsedTimer clock_;
    QTimer deferred_;
    std::array<bool, 3> alarm_{};
    std::array<double, 3> lastRead_{};
    bool failing_ = false;
};

}  // namespace corvane

#endif  // CORVANE_MONITOR_METRICS_EXPORTER_H
