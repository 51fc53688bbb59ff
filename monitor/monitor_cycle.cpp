// Placeholder until the evaluation, warning lines and prompt land: keeps the
// frame building and running without alarms.
#include "monitor_cycle.h"

namespace corvane {

struct MonitorCycle::Impl {
    bool warningLinesEnabled = true;
    bool shutdownPromptEnabled = true;
};

MonitorCycle::MonitorCycle(MonitorContext&, QWidget* frame, TrayIconSink*)
    : QObject(nullptr), impl_(std::make_unique<Impl>()) {
    (void)frame;
}
MonitorCycle::~MonitorCycle() = default;
void MonitorCycle::Evaluate(ChannelCategory) {}
void MonitorCycle::Tick() {}
bool MonitorCycle::NeedsTick() const { return false; }
bool MonitorCycle::WarningLinesEnabled() const { return impl_->warningLinesEnabled; }
bool MonitorCycle::ShutdownPromptEnabled() const { return impl_->shutdownPromptEnabled; }
bool MonitorCycle::ShutdownPromptOpen() const { return false; }
bool MonitorCycle::AlarmActive() const { return false; }
void MonitorCycle::ToggleWarningLines() { impl_->warningLinesEnabled = !impl_->warningLinesEnabled; }
void MonitorCycle::ToggleShutdownPrompt() {
    impl_->shutdownPromptEnabled = !impl_->shutdownPromptEnabled;
}

}  // namespace corvane
