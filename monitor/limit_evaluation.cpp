#include "monitor/limit_evaluation.h"

#include "app/monitor_settings.h"

namespace corvane {

namespace {

// Strict comparisons throughout: a reading equal to a limit or bound is in
// range.
bool BeyondShutdownBound(ChannelCategory category, const SensorChannel& channel, double x) {
    switch (category) {
    case ChannelCategory::Voltage:
        return x < channel.shutdownLower || x > channel.shutdownUpper;
    case ChannelCategory::Temperature:
        return x > channel.shutdownUpper;
    case ChannelCategory::FanSpeed:
        break;  // a fan never offers a shutdown
    }
    return false;
}

bool OutOfRange(ChannelCategory category, double x, double upper, double lower) {
    switch (category) {
    case ChannelCategory::Voltage:
        return x > upper || x < lower;
    case ChannelCategory::Temperature:
        return x > upper;
    case ChannelCategory::FanSpeed:
        // -1 (no fan found) is below every positive limit.
        return x < lower;
    }
    return false;
}

}  // namespace

ChannelRange RangeOf(ChannelCategory category) {
    switch (category) {
    case ChannelCategory::Voltage:
        return {P12V, VCore};
    case ChannelCategory::Temperature:
        return {CpuTemp, SysTemp};
    case ChannelCategory::FanSpeed:
        break;
    }
    return {CpuFan, ChassisFan};
}

void EvaluateLimits(int first, int last, const ChannelTable& channels,
                    const SensorReadings& readings, const SettingReader& readSetting,
                    AlarmState& state, AlarmEffects& effects) {
    if (first < 0 || last >= kChannelCount || first > last) {
        return;
    }
    const ChannelCategory category = CategoryOf(first);
    bool& alarm = state.alarmActive[static_cast<int>(category)];
    alarm = false;
    for (int i = first; i <= last; ++i) {
        const SensorChannel& channel = channels[i];
        if (channel.supported == 0.0) {
            continue;  // its line is left as it is
        }
        // A sensor that could not be read gave no figure to judge: no warning
        // and no shutdown offer for it, whatever the last reading was.
        if (channel.checked == 0.0 || readings.unreadable[i]) {
            effects.HideWarningLine(i);
            continue;
        }
        const double upper = readSetting(ChannelItem(i), kUpper);
        const double lower = readSetting(ChannelItem(i), kLower);
        const double x = readings.Value(i);

        if (BeyondShutdownBound(category, channel, x)) {
            alarm = true;
            if (!state.shutdownPromptOpen && state.shutdownPromptEnabled) {
                state.shutdownPromptOpen = true;
                effects.OpenShutdownPrompt(i);
            }
        }
        if (OutOfRange(category, x, upper, lower)) {
            alarm = true;
            // While the lines are off the tick keeps them hidden.
            if (state.warningLinesEnabled) {
                effects.ShowWarningLine(i);
            }
        } else {
            effects.HideWarningLine(i);
        }
    }
}

int AdvanceBlink(BlinkState& blink, bool alarmActive) {
    blink.tickCounter = (blink.tickCounter + 1) % kBlinkEveryTicks;
    if (blink.tickCounter != 0) {
        return 0;
    }
    if (alarmActive) {
        blink.blinkFrame = 1 - blink.blinkFrame;
        return blink.blinkFrame == 1 ? kTrayIconAlternate : kTrayIconNormal;
    }
    if (blink.blinkFrame == 1) {
        // Leave the tray on the normal icon once the alarm is over.
        blink.blinkFrame = 0;
        return kTrayIconNormal;
    }
    return 0;
}

}  // namespace corvane
