#include "monitor/metrics_exporter.h"

#include "app/monitor_context.h"
#include "platform/trace.h"

#include <QDateTime>

#include <cstdio>
#include <cstring>

namespace corvane {

namespace {

// How early Qt may fire a coarse one-second timer.
constexpr std::int64_t kTimerSlackMs = 50;

}  // namespace

MetricsExporter::MetricsExporter(MonitorContext& context, std::string folder, Reporter report,
                                 WallClock now)
    : context_(context),
      file_(std::move(folder)),
      report_(std::move(report)),
      now_(std::move(now)) {
    if (!report_) {
        report_ = [](const std::string& message) {
            std::fprintf(stderr, "corvane: %s\n", message.c_str());
            std::fflush(stderr);
            TraceLine("%s", message.c_str());
        };
    }
    if (!now_) {
        now_ = [] { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    }
    clock_.start();
    deferred_.setSingleShot(true);
    QObject::connect(&deferred_, &QTimer::timeout, [this] { WriteNow(); });
    TraceLine("Metrics export to %s", file_.Path().c_str());
}

MetricsExporter::~MetricsExporter() {
    deferred_.stop();
    file_.Remove();
}

void MetricsExporter::CategoryCycleDone(ChannelCategory category,
                                        const std::array<bool, 3>& alarm) {
    lastRead_[static_cast<int>(category)] = now_();
    alarm_ = alarm;
    if (deferred_.isActive()) {
        return;  // the waiting write takes this cycle's state with it
    }
    // Written from the event loop rather than here: the categories whose
    // timers run out in the same wake-up (equal intervals merge) then go out
    // in one write, and the once-a-second gap needs no wake-up of its own.
    std::int64_t delay = throttle_.DelayAt(clock_.elapsed());
    // The category timers are coarse: Qt fires a one-second timer up to 5 %
    // early.  A cycle that little short of the second belongs to the next
    // second's write; waiting out the rest would cost a wake-up of its own
    // every second.
    if (delay <= kTimerSlackMs) {
        delay = 0;
    }
    deferred_.start(static_cast<int>(delay));
}

void MetricsExporter::WriteNow() {
    throttle_.Wrote(clock_.elapsed());
    MonitorContext& context = context_;
    const MetricsSnapshot snapshot = TakeMetricsSnapshot(
        context.channels, context.readings,
        [&context](int item, int kind) { return context.settings.ReadSetting(item, kind); }, alarm_,
        lastRead_,
        std::string(context.chip.chipName,
                    strnlen(context.chip.chipName, sizeof context.chip.chipName)),
        context.chip.busInterface);
    std::string error;
    if (!file_.Write(FormatMetrics(snapshot), &error)) {
        // Monitoring goes on; the next cycle tries again.
        if (!failing_) {
            failing_ = true;
            report_("Metrics export failed: " + error + " (tried again at every cycle)");
        }
        return;
    }
    if (failing_) {
        failing_ = false;
        TraceLine("Metrics export to %s works again", file_.Path().c_str());
    }
}

}  // namespace corvane
