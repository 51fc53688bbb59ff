/*
 * The alarm side of monitoring, driven by the main frame: Evaluate runs after each category poll,
 * reports sensors that stop or start reading, hands the category's channel range to
 * EvaluateLimits, and passes the new alarm state to the metrics exporter when one exists.
 * EvaluateLimits calls back into Impl, which shows and hides the warning lines and opens the
 * shutdown prompt. YES on the prompt asks the power-off client, then ends the process or shows why
 * the machine stayed on. Tick scrolls the lines and blinks the tray, and TickNeeded tells the
 * frame when that tick has work again.
 */
#include "monitor/monitor_cycle.h"

#include "app/monitor_context.h"
#include "monitor/limit_evaluation.h"
#include "monitor/metrics_exporter.h"
#include "monitor/shutdown_prompt.h"
#include "monitor/warning_line.h"
#include "platform/message_box.h"
#include "platform/power_off.h"
#include "platform/trace.h"

#include <QMessageBox>
#include <QPointer>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace corvane {

// The exit code of a process ended by the shutdown prompt's YES.
inline constexpr int kShutdownExitCode = 255;

namespace {

// How the messages about a sensor that cannot be read name its channel.
constexpr std::array<const char*, kChannelCount> kSensorNames = {"+12V",
                                                                 "-12V",
                                                                 "+5V",
                                                                 "-5V",
                                                                 "+3.3V",
                                                                 "VCore",
                                                                 "CPU temperature",
                                                                 "System temperature",
                                                                 "CPU fan",
                                                                 "Chassis fan"};

}  // namespace

// Impl is the AlarmEffects that EvaluateLimits drives, and it owns every window and flag the cycle
// keeps between polls.
struct MonitorCycle::Impl final : AlarmEffects {
    Impl(MonitorCycle& owner, MonitorContext& context, TrayIconSink* tray, ShutdownActions actions)
        : owner(owner),
          context(context),
          tray(tray),
          art(WarningArt::Load()),
          actions(std::move(actions)) {
        // Without these defaults a YES in production would reach a null client or an empty
        // function; tests pass their own to stay off the system.
        if (!this->actions.powerOff) {
            this->actions.powerOff = std::make_unique<LogindPowerOff>();
        }
        if (!this->actions.endProcess) {
            this->actions.endProcess = [](int code) { std::_Exit(code); };
        }
        // Every line shares the one readings table and the one art; the line for a channel only
        // reads them.
        for (int channel = 0; channel < kChannelCount; ++channel) {
            lines[channel] = std::make_unique<WarningLine>(channel, context.readings, art);
        }
        // An empty folder name means no export, so Metrics() stays null and Evaluate skips the
        // exporter.
        if (!context.metricsFolder.empty()) {
            metrics = std::make_unique<MetricsExporter>(context, context.metricsFolder);
        }
    }

    // refusal is a QPointer, so it is null once the message box is gone, and deleting null does
    // nothing.
    ~Impl() override {
        delete prompt;
        delete refusal;
    }

    void ShowWarningLine(int channel) override {
        WarningLine& line = *lines[channel];
        if (!line.isVisible()) {
            line.show();
            TraceLine("WarningLine %d shown", channel);
        }
    }

    void HideWarningLine(int channel) override {
        WarningLine& line = *lines[channel];
        if (line.isVisible()) {
            line.hide();
            TraceLine("WarningLine %d hidden", channel);
        }
    }

    void OpenShutdownPrompt(int channel) override {
        // Only one prompt exists at a time; a second alarm replaces the open prompt rather than
        // stacking another on it.
        ClosePrompt();
        prompt = new ShutdownPrompt(channel);
        // opened turns null if the dialog is destroyed, and comparing it with prompt drops an
        // answer from a prompt that has since been replaced.
        QPointer<ShutdownPrompt> opened = prompt;
        QObject::connect(prompt, &ShutdownPrompt::AnsweredYes, &owner,
                         [this, opened] { OnYes(opened); });
        // The answer NO is posted, like a message to the frame, so the
        // dialog is never destroyed from inside its own handler.
        QObject::connect(
            prompt, &ShutdownPrompt::AnsweredNo, &owner,
            [this, opened] {
                if (opened && opened == prompt) {
                    state.shutdownPromptOpen = false;
                    ClosePrompt();
                }
            },
            Qt::QueuedConnection);
        prompt->show();
    }

    void ClosePrompt() {
        if (prompt) {
            prompt->hide();
            // deleteLater, not delete: OnYes runs inside the prompt's own accept() through a
            // direct connection, so the dialog must outlive that call.
            prompt->deleteLater();
            prompt = nullptr;
        }
    }

    void OnYes(const QPointer<ShutdownPrompt>& answered) {
        if (!answered || answered != prompt) {
            return;
        }
        // The prompt has its answer and goes at once.  shutdownPromptOpen
        // stays set while logind decides, so no poll offers it again
        // meanwhile; the polls, the lines and the blink run on.
        ClosePrompt();
        // ClosePrompt has already run, so prompt is null and a late YES from this dialog is
        // ignored by the check above.
        if (powerOffPending) {
            return;  // a prompt reopened by the tray toggle: the request is on its way
        }
        powerOffPending = true;
        TraceLine("PowerOff requested");
        // The callback runs later, from the event loop; it captures this, so Impl must still exist
        // when the answer arrives.
        actions.powerOff->RequestPowerOff([this](bool accepted, const QString& error) {
            powerOffPending = false;
            if (accepted) {
                TraceLine("PowerOff accepted");
                // kShutdownExitCode (255) marks an exit caused by the accepted power-off.
                actions.endProcess(kShutdownExitCode);
                return;
            }
            // The machine stays on, so monitoring must go on: say why and let
            // the next poll offer the shutdown again.
            TraceLine("PowerOff refused <%s>", error.toLocal8Bit().constData());
            // Clearing the flag lets the next evaluation of an alarmed channel open a new prompt.
            state.shutdownPromptOpen = false;
            ShowRefusal(error);
        });
    }

    void ShowRefusal(const QString& reason) {
        const QString text =
            QStringLiteral("The machine could not be powered off: %1\nCorvane keeps monitoring.")
                .arg(reason);
        std::fprintf(stderr, "corvane: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        ShowModelessWarning(refusal, text, QStringLiteral("PowerOffRefused"));
    }

    // Says once when a channel's sensor stops giving readings and once when
    // it gives them again, on standard error and in the trace.
    void ReportReadability(ChannelRange range) {
        // The range is inclusive: first and last are both real channels.
        for (int channel = range.first; channel <= range.last; ++channel) {
            const bool unreadable = context.readings.unreadable[channel];
            // Only changes are reported. reportedUnreadable starts false, so a sensor that can be
            // read from the start says nothing, and one that cannot is reported at its first
            // evaluation. Channels with supported equal to 0.0 are never reported.
            if (context.channels[channel].supported == 0.0 ||
                unreadable == reportedUnreadable[channel]) {
                continue;
            }
            reportedUnreadable[channel] = unreadable;
            const QString text = unreadable
                                     ? QStringLiteral(
                                           "The %1 sensor cannot be read; it shows as N/A and "
                                           "raises no warning until it reads again.")
                                           .arg(QLatin1String(kSensorNames[channel]))
                                     : QStringLiteral("The %1 sensor reads again.")
                                           .arg(QLatin1String(kSensorNames[channel]));
            const QByteArray line = text.toLocal8Bit();
            std::fprintf(stderr, "corvane: %s\n", line.constData());
            std::fflush(stderr);
            TraceLine("%s", line.constData());
        }
    }

    bool AnyLineVisible() const {
        for (const auto& line : lines) {
            if (line->isVisible()) {
                return true;
            }
        }
        return false;
    }

    MonitorCycle& owner;
    MonitorContext& context;
    TrayIconSink* tray;
    WarningArt art;  // before the lines, which paint with it
    ShutdownActions actions;
    AlarmState state;
    BlinkState blink;
    std::array<std::unique_ptr<WarningLine>, kChannelCount> lines;
    ShutdownPrompt* prompt = nullptr;
    bool powerOffPending = false;  // YES taken, logind's answer not in yet
    QPointer<QMessageBox> refusal;
    std::unique_ptr<MetricsExporter> metrics;  // only while an export folder is set
    std::array<bool, kChannelCount> reportedUnreadable{};
};

MonitorCycle::MonitorCycle(MonitorContext& context, TrayIconSink* tray)
    : MonitorCycle(context, tray, ShutdownActions{}) {}

MonitorCycle::MonitorCycle(MonitorContext& context, TrayIconSink* tray, ShutdownActions actions)
    : QObject(nullptr), impl_(std::make_unique<Impl>(*this, context, tray, std::move(actions))) {}

MonitorCycle::~MonitorCycle() = default;

void MonitorCycle::Evaluate(ChannelCategory category) {
    // Taken before the evaluation so that TickNeeded fires only on a change from false to true,
    // not again while the tick already runs.
    const bool needed = NeedsTick();
    const ChannelRange range = RangeOf(category);
    MonitorContext& context = impl_->context;
    impl_->ReportReadability(range);
    EvaluateLimits(
        range.first, range.last, context.channels, context.readings,
        [&context](int item, int kind) { return context.settings.ReadSetting(item, kind); },
        impl_->state, *impl_);
    // Placed after EvaluateLimits so the exporter gets this poll's alarmActive and not the
    // previous one.
    if (impl_->metrics) {
        impl_->metrics->CategoryCycleDone(category, impl_->state.alarmActive);
    }
    if (!needed && NeedsTick()) {
        emit TickNeeded();
    }
}

void MonitorCycle::Tick() {
    // While the lines are disabled each tick hides them, so a line stays hidden even when an
    // evaluation shows it.
    const bool enabled = impl_->state.warningLinesEnabled;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (enabled) {
            impl_->lines[channel]->Advance();
        } else {
            impl_->HideWarningLine(channel);
        }
    }
    // A zero result sets no icon; the tray pointer may also be null, in which case only the blink
    // state advances.
    const int icon = AdvanceBlink(impl_->blink, impl_->state.AnyAlarm());
    if (icon != 0 && impl_->tray) {
        impl_->tray->SetTrayIcon(icon);
    }
}

bool MonitorCycle::NeedsTick() const {
    // A pending blink frame or a line still on screen keeps the tick running after the alarm
    // clears, so the tray icon and the lines can settle.
    return impl_->state.AnyAlarm() || impl_->blink.blinkFrame != 0 || impl_->AnyLineVisible();
}

bool MonitorCycle::WarningLinesEnabled() const { return impl_->state.warningLinesEnabled; }
bool MonitorCycle::ShutdownPromptEnabled() const { return impl_->state.shutdownPromptEnabled; }
bool MonitorCycle::ShutdownPromptOpen() const { return impl_->state.shutdownPromptOpen; }
bool MonitorCycle::PowerOffPending() const { return impl_->powerOffPending; }
bool MonitorCycle::AlarmActive() const { return impl_->state.AnyAlarm(); }

void MonitorCycle::ToggleWarningLines() {
    // Turning them off hides them at the next tick; turning them on shows
    // them at the next evaluation of each category.
    impl_->state.warningLinesEnabled = !impl_->state.warningLinesEnabled;
    TraceLine("warningLinesEnabled=%d", impl_->state.warningLinesEnabled ? 1 : 0);
}

void MonitorCycle::ToggleShutdownPrompt() {
    // An open prompt is closed and its flag cleared whichever way the toggle goes, so the next
    // evaluation decides afresh whether to offer it.
    if (impl_->state.shutdownPromptOpen) {
        impl_->state.shutdownPromptOpen = false;
        impl_->ClosePrompt();
    }
    impl_->state.shutdownPromptEnabled = !impl_->state.shutdownPromptEnabled;
    TraceLine("shutdownPromptEnabled=%d", impl_->state.shutdownPromptEnabled ? 1 : 0);
}

ShutdownPrompt* MonitorCycle::Prompt() const { return impl_->prompt; }

MetricsExporter* MonitorCycle::Metrics() const { return impl_->metrics.get(); }

WarningLine* MonitorCycle::Line(int channel) const {
    // A channel outside 0 to kChannelCount - 1 gives null instead of indexing past the array.
    return channel >= 0 && channel < kChannelCount ? impl_->lines[channel].get() : nullptr;
}

}  // namespace corvane
