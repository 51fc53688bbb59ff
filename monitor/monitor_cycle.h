// monitor_cycle.h - the alarm side of the monitoring cycle: limit evaluation
// after each category poll, the ten warning lines, the tray blink and the
// shutdown prompt.  Owned by the main frame, which calls it from its timers.
#ifndef CORVANE_MONITOR_MONITOR_CYCLE_H
#define CORVANE_MONITOR_MONITOR_CYCLE_H

#include "app/channels.h"

#include <QObject>

#include <functional>
#include <memory>

namespace corvane {

struct MonitorContext;
class MetricsExporter;
class PowerOffClient;
class ShutdownPrompt;
class WarningLine;

// What YES sets in motion, replaceable so tests never reach the system.
struct ShutdownActions {
    std::unique_ptr<PowerOffClient> powerOff;      // logind on the system bus when null
    std::function<void(int exitCode)> endProcess;  // std::_Exit when empty
};

// The tray icon as the cycle sees it.
class TrayIconSink {
public:
    virtual ~TrayIconSink() = default;
    virtual void SetTrayIcon(int iconId) = 0;  // kTrayIconNormal or kTrayIconAlternate
};

class MonitorCycle : public QObject {
    Q_OBJECT
public:
    // Creates the ten warning lines (hidden); the prompt is made when an
    // alarm asks for it.  Both are top-level windows of their own.
    MonitorCycle(MonitorContext& context, TrayIconSink* tray);
    MonitorCycle(MonitorContext& context, TrayIconSink* tray, ShutdownActions actions);
    ~MonitorCycle() override;

    // After the category's page (and the summary page) polled.
    void Evaluate(ChannelCategory category);
    // Work of the 50 ms tick: scroll visible lines, hide them all while
    // disabled, blink the tray every eighth tick while an alarm is active.
    void Tick();
    // True while the tick has work to do (a line shown, or an alarm).
    bool NeedsTick() const;

    bool WarningLinesEnabled() const;
    bool ShutdownPromptEnabled() const;
    bool ShutdownPromptOpen() const;
    // YES was taken and the system has not answered yet.
    bool PowerOffPending() const;
    bool AlarmActive() const;
    // The tray commands "Show warning window" and "Show shutdown dialog".
    void ToggleWarningLines();
    void ToggleShutdownPrompt();

    // The open prompt (null while none is), and the line of a channel.
    ShutdownPrompt* Prompt() const;
    WarningLine* Line(int channel) const;
    // The metrics export, null while no export folder is set.
    MetricsExporter* Metrics() const;

signals:
    // NeedsTick() may have changed from false to true.
    void TickNeeded();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvane

#endif  // CORVANE_MONITOR_MONITOR_CYCLE_H
