// limit_evaluation.h - the check of one category's channels against the
// warning limits of the settings store and the chip's shutdown bounds, and
// the tray blink of the 50 ms tick.  Plain functions of their inputs, with
// their effects through AlarmEffects, so they run without any window.
#ifndef CORVANE_MONITOR_LIMIT_EVALUATION_H
#define CORVANE_MONITOR_LIMIT_EVALUATION_H

#include "app/channels.h"
#include "res/art_ids.h"

#include <array>
#include <functional>

namespace corvane {

// The monitoring state the main frame keeps.  The alarm flag is kept per
// category: the three category cycles run back to back, so one flag cleared
// by every cycle would be cleared by the fan cycle right after a voltage
// alarm set it and the icon would hardly ever blink.
struct AlarmState {
    std::array<bool, 3> alarmActive{};  // by ChannelCategory
    bool warningLinesEnabled = true;
    bool shutdownPromptEnabled = true;
    bool shutdownPromptOpen = false;

    bool AnyAlarm() const { return alarmActive[0] || alarmActive[1] || alarmActive[2]; }
};

class AlarmEffects {
public:
    virtual ~AlarmEffects() = default;
    virtual void ShowWarningLine(int channel) = 0;
    virtual void HideWarningLine(int channel) = 0;
    // Called only when no prompt is open; shutdownPromptOpen is already set.
    virtual void OpenShutdownPrompt(int channel) = 0;
};

// ReadSetting(item, kind) of the settings store.
using SettingReader = std::function<double(int item, int kind)>;

// Evaluates channels first..last, which must be one category's range
// (0..5, 6..7 or 8..9).  Limits are read from the store on every call, so a
// change made by the user takes effect at the next poll.  A channel whose
// read failed is treated like an unchecked one: its line is hidden and it
// raises no alarm.
void EvaluateLimits(int first, int last, const ChannelTable& channels,
                    const SensorReadings& readings, const SettingReader& readSetting,
                    AlarmState& state, AlarmEffects& effects);

// The channel range of a category.
struct ChannelRange {
    int first;
    int last;
};
ChannelRange RangeOf(ChannelCategory category);

// The tray side of the 50 ms tick.
inline constexpr int kTrayIconNormal = res::kProgramIcon;
inline constexpr int kTrayIconAlternate = res::kTrayAlarmIcon;
inline constexpr int kBlinkEveryTicks = 8;

struct BlinkState {
    int tickCounter = 0;
    int blinkFrame = 0;  // 0 shows the normal icon, 1 the alternate
};

// Counts one tick; every eighth tick flips the icon while an alarm is
// active, and puts the normal icon back once no alarm is left.  Returns the
// icon to set, or 0 when the tray keeps its image.
int AdvanceBlink(BlinkState& blink, bool alarmActive);

}  // namespace corvane

#endif  // CORVANE_MONITOR_LIMIT_EVALUATION_H
