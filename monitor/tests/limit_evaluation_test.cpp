// EvaluateLimits and the tray blink, driven with the W83627HF table and a
// settings reader that holds the chip's default limits.
#include "monitor/limit_evaluation.h"

#include "app/monitor_settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace corvane {
namespace {

// Records each effect as a string such as "show 0", "hide 7" or "prompt 6", in call order. A test
// can then check which channel got which effect, how many prompts opened and which event came
// last.
class RecordingEffects : public AlarmEffects {
public:
    void ShowWarningLine(int channel) override { Record("show ", channel); }
    void HideWarningLine(int channel) override { Record("hide ", channel); }
    void Record(const char* what, int channel) { events.push_back(what + std::to_string(channel)); }
    void OpenShutdownPrompt(int channel) override {
        events.push_back("prompt " + std::to_string(channel));
    }
    // Has compares whole events, while Count below matches by prefix, so Count("prompt ") counts
    // the prompts of every channel at once.
    bool Has(const std::string& event) const {
        for (const std::string& e : events) {
            if (e == event) {
                return true;
            }
        }
        return false;
    }
    // rfind(prefix, 0) == 0 is a starts-with test: it looks for the prefix only at position 0.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& e : events) {
            n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> events;
};

// The warning limits as the store would give them: the chip's defaults,
// changeable per test, with every read counted.
class FakeSettings {
public:
    // Fills an upper and a lower limit for each channel from the table's defaults, keyed by
    // (ChannelItem(i), kind). The evaluation sees the chip's own bounds unless a test overwrites
    // an entry.
    explicit FakeSettings(const ChannelTable& channels) {
        for (int i = 0; i < kChannelCount; ++i) {
            limits[{ChannelItem(i), kUpper}] = channels[i].defaultUpper;
            limits[{ChannelItem(i), kLower}] = channels[i].defaultLower;
        }
    }
    // Each call of the returned reader counts one read and uses limits.at, which throws
    // std::out_of_range for a key that was never filled. The lambda keeps this, so the
    // FakeSettings must outlive every reader it hands out.
    SettingReader Reader() {
        return [this](int item, int kind) {
            ++reads;
            return limits.at({item, kind});
        };
    }
    std::map<std::pair<int, int>, double> limits;
    int reads = 0;
};

// Every channel comfortably inside its W83627HF limits.
SensorReadings HealthyReadings() {
    SensorReadings r;
    r.value = {12.0, -12.0, 5.0, -5.0, 3.3, 1.75, 45.0, 33.0};
    r.fanRpm = {4600, 2800};
    return r;
}

// Channels below CpuFan are stored as values, and fans go to fanRpm by their offset from CpuFan:
// CpuFan lands in fanRpm[0] and ChassisFan in fanRpm[1]. The cast truncates toward zero, and -1
// stays -1 for an undetected fan.
void SetReading(SensorReadings& r, int channel, double x) {
    if (channel < CpuFan) {
        r.value[channel] = x;
    } else {
        r.fanRpm[channel - CpuFan] = static_cast<int>(x);
    }
}

class EvaluateLimitsTest : public ::testing::Test {
protected:
    // Runs only one category's channel range. State and effects are members, so alarms, the open
    // prompt and recorded events carry over between calls within a test.
    void Evaluate(ChannelCategory category) {
        ChannelRange range = RangeOf(category);
        EvaluateLimits(range.first, range.last, channels, readings, settings.Reader(), state,
                       effects);
    }
    // Must stay declared before settings: members are built in order, and settings copies its
    // limits from channels at construction. Later edits to channels therefore change flags such as
    // checked but not the limits read.
    ChannelTable channels = kChipDefaults[W83627HF];
    SensorReadings readings = HealthyReadings();
    FakeSettings settings{channels};
    // The default AlarmState lets both warning lines and the prompt happen, which the table cases
    // rely on; TogglesOffStillRaiseTheAlarm turns them off by hand.
    AlarmState state;
    RecordingEffects effects;
};

struct LimitCase {
    const char* name;
    int channel;
    double reading;
    bool lineShown;
    bool prompt;
};

class LimitTable : public EvaluateLimitsTest, public ::testing::WithParamInterface<LimitCase> {};

// Changes one channel and evaluates only its category. Checks that the line is either shown or
// hidden, never both or neither, and that only the one expected prompt opened across all channels.
// Also checks that the category's alarm and the open-prompt flag follow the case.
TEST_P(LimitTable, ShowsLineAndOffersShutdownExactlyBeyondLimits) {
    const LimitCase& c = GetParam();
    SetReading(readings, c.channel, c.reading);
    ChannelCategory category = CategoryOf(c.channel);
    Evaluate(category);

    const std::string ch = std::to_string(c.channel);
    EXPECT_EQ(effects.Has("show " + ch), c.lineShown);
    EXPECT_EQ(effects.Has("hide " + ch), !c.lineShown);
    EXPECT_EQ(effects.Has("prompt " + ch), c.prompt);
    EXPECT_EQ(effects.Count("prompt "), c.prompt ? 1 : 0);
    EXPECT_EQ(state.alarmActive[static_cast<int>(category)], c.lineShown || c.prompt);
    EXPECT_EQ(state.shutdownPromptOpen, c.prompt);
}

// W83627HF: +12V warns outside 11.2..12.8 and offers shutdown outside
// 10.0..14.0; CPU temperature warns above 60 and offers above 100; the CPU
// fan warns below 3500 rpm and the upper limit is not used.
INSTANTIATE_TEST_SUITE_P(
    W83627HF, LimitTable,
    ::testing::Values(LimitCase{"P12VAtUpper", P12V, 12.8, false, false},
                      LimitCase{"P12VJustAboveUpper", P12V, 12.801, true, false},
                      LimitCase{"P12VJustBelowUpper", P12V, 12.799, false, false},
                      LimitCase{"P12VAtLower", P12V, 11.2, false, false},
                      LimitCase{"P12VJustBelowLower", P12V, 11.199, true, false},
                      LimitCase{"P12VAtShutdownUpper", P12V, 14.0, true, false},
                      LimitCase{"P12VJustAboveShutdownUpper", P12V, 14.001, true, true},
                      LimitCase{"P12VFarAbove", P12V, 14.5, true, true},
                      LimitCase{"P12VAtShutdownLower", P12V, 10.0, true, false},
                      LimitCase{"P12VJustBelowShutdownLower", P12V, 9.999, true, true},
                      LimitCase{"N12VJustAboveUpper", N12V, -11.199, true, false},
                      LimitCase{"N12VJustAboveShutdownUpper", N12V, -9.999, true, true},
                      LimitCase{"N12VJustBelowShutdownLower", N12V, -14.001, true, true},
                      LimitCase{"P3V3JustAboveShutdownUpper", P3V3, 4.001, true, true},
                      LimitCase{"VCoreAtShutdownLower", VCore, 1.0, true, false},
                      LimitCase{"VCoreJustBelowShutdownLower", VCore, 0.999, true, true},
                      LimitCase{"CpuTempAtUpper", CpuTemp, 60.0, false, false},
                      LimitCase{"CpuTempJustAboveUpper", CpuTemp, 60.001, true, false},
                      LimitCase{"CpuTempBelowLowerIsFine", CpuTemp, -5.0, false, false},
                      LimitCase{"CpuTempAtShutdown", CpuTemp, 100.0, true, false},
                      LimitCase{"CpuTempAboveShutdown", CpuTemp, 100.5, true, true},
                      LimitCase{"SysTempJustAboveShutdown", SysTemp, 60.001, true, true},
                      LimitCase{"SysTempFarBelowHasNoLowerBound", SysTemp, -100.0, false, false},
                      LimitCase{"CpuFanAtLower", CpuFan, 3500, false, false},
                      LimitCase{"CpuFanJustBelowLower", CpuFan, 3499, true, false},
                      LimitCase{"CpuFanAboveUpperIsFine", CpuFan, 9000, false, false},
                      LimitCase{"CpuFanStopped", CpuFan, 0, true, false},
                      LimitCase{"CpuFanNotDetected", CpuFan, -1, true, false},
                      LimitCase{"ChassisFanNotDetected", ChassisFan, -1, true, false},
                      LimitCase{"ChassisFanJustBelowLower", ChassisFan, 1399, true, false}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(EvaluateLimitsTest, UnsupportedChannelIsLeftAlone) {
    // -5V is not measured by this chip: no line change, no alarm, no offer.
    SetReading(readings, N5V, 40.0);
    Evaluate(ChannelCategory::Voltage);
    // Channel 3 is N5V in the events' numbering.
    EXPECT_FALSE(effects.Has("show 3"));
    EXPECT_FALSE(effects.Has("hide 3"));
    EXPECT_EQ(effects.Count("prompt "), 0);
    EXPECT_FALSE(state.AnyAlarm());
}

// An unchecked channel is hidden even when it is far beyond its shutdown bound (20 V on +12V) or
// its fan is not detected, and it raises no alarm in either category.
TEST_F(EvaluateLimitsTest, UncheckedChannelIsHiddenAndOffersNothing) {
    channels[P12V].checked = 0.0;
    channels[CpuFan].checked = 0.0;
    SetReading(readings, P12V, 20.0);
    SetReading(readings, CpuFan, -1);
    Evaluate(ChannelCategory::Voltage);
    Evaluate(ChannelCategory::FanSpeed);
    EXPECT_TRUE(effects.Has("hide 0"));
    EXPECT_TRUE(effects.Has("hide 8"));
    EXPECT_EQ(effects.Count("show "), 0);
    EXPECT_EQ(effects.Count("prompt "), 0);
    EXPECT_FALSE(state.AnyAlarm());
}

// A read that failed leaves whatever the reader returned (0 V, NaN, a fan's
// -1, the last figure): none of it may warn or offer a shutdown, and a line
// shown before the failure goes.
TEST_F(EvaluateLimitsTest, UnreadableChannelNeitherWarnsNorOffersShutdown) {
    // Each held value is one a failed read might leave behind: zero, NaN, a value beyond a
    // shutdown bound, or a fan's -1.
    struct Case {
        int channel;
        double held;
    } cases[] = {{P12V, 0.0},      {P12V, std::nan("")}, {VCore, 14.5},  {CpuTemp, 0.0},
                 {SysTemp, 120.0}, {CpuFan, -1},         {ChassisFan, 0}};
    // Readings, state and recorded events are reset every round, so one case's line, alarm or
    // prompt cannot make the next case pass or fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channel) + " holding " + std::to_string(c.held));
        readings = HealthyReadings();
        state = AlarmState{};
        effects.events.clear();
        SetReading(readings, c.channel, c.held);
        // The held value is set first and then flagged, so the flag alone must keep a value such
        // as 120 on SysTemp from warning or offering shutdown.
        readings.unreadable[c.channel] = true;
        Evaluate(CategoryOf(c.channel));
        EXPECT_TRUE(effects.Has("hide " + std::to_string(c.channel)));
        EXPECT_EQ(effects.Count("show "), 0);
        EXPECT_EQ(effects.Count("prompt "), 0);
        EXPECT_FALSE(state.AnyAlarm());
    }
    // The other channels of the category are still judged.
    readings = HealthyReadings();
    // With +12V unreadable and +5V at 6.5 V, the flag skips only its own channel; the rest of the
    // voltage range still shows its line and raises the alarm.
    readings.unreadable[P12V] = true;
    SetReading(readings, P5V, 6.5);
    Evaluate(ChannelCategory::Voltage);
    EXPECT_TRUE(effects.Has("show 2"));
    EXPECT_TRUE(state.AnyAlarm());
}

// Both +12V at 14.5 V and +5V at 6.5 V show their lines, but only channel 0, the first in the
// range, gets the prompt. Once it is open, the flag keeps the second channel from opening another.
TEST_F(EvaluateLimitsTest, TwoVoltagesBeyondBoundsOpenOnePromptForTheLowerChannel) {
    SetReading(readings, P5V, 6.5);
    SetReading(readings, P12V, 14.5);
    Evaluate(ChannelCategory::Voltage);
    EXPECT_EQ(effects.Count("prompt "), 1);
    EXPECT_TRUE(effects.Has("prompt 0"));
    EXPECT_TRUE(effects.Has("show 0"));
    EXPECT_TRUE(effects.Has("show 2"));
}

TEST_F(EvaluateLimitsTest, PromptIsNotReopenedWhileOpenButIsAfterItCloses) {
    SetReading(readings, P12V, 14.5);
    Evaluate(ChannelCategory::Voltage);
    // Another category's condition while the prompt is open only raises the alarm.
    SetReading(readings, CpuTemp, 101.0);
    Evaluate(ChannelCategory::Temperature);
    Evaluate(ChannelCategory::Voltage);
    EXPECT_EQ(effects.Count("prompt "), 1);
    EXPECT_TRUE(state.alarmActive[static_cast<int>(ChannelCategory::Temperature)]);

    state.shutdownPromptOpen = false;  // the user answered NO
    // With the flag cleared, the same reading opens a prompt for channel 6. The last event being
    // "hide 7" shows that SysTemp was still judged after it.
    Evaluate(ChannelCategory::Temperature);
    EXPECT_EQ(effects.Count("prompt "), 2);
    EXPECT_EQ(effects.events.back(), "hide 7") << "the evaluation goes on after the prompt";
    EXPECT_TRUE(effects.Has("prompt 6"));
}

// With both toggles off, +12V beyond its shutdown bound neither shows a line nor opens a prompt,
// yet the voltage alarm is still raised.
TEST_F(EvaluateLimitsTest, TogglesOffStillRaiseTheAlarm) {
    state.shutdownPromptEnabled = false;
    state.warningLinesEnabled = false;
    SetReading(readings, P12V, 14.5);
    SetReading(readings, P5V, 5.0);
    Evaluate(ChannelCategory::Voltage);
    EXPECT_EQ(effects.Count("prompt "), 0);
    EXPECT_EQ(effects.Count("show "), 0);
    EXPECT_TRUE(effects.Has("hide 2")) << "channels in range are still hidden";
    EXPECT_FALSE(state.shutdownPromptOpen);
    EXPECT_TRUE(state.AnyAlarm());
}

TEST_F(EvaluateLimitsTest, LimitsAreReadFromTheStoreAtEveryRun) {
    // 12.5 V lies inside 11.2..12.8, so +12V is hidden. Ten reads over the voltage range means two
    // per channel for five channels: N5V, unsupported on this chip, is not read.
    SetReading(readings, P12V, 12.5);
    Evaluate(ChannelCategory::Voltage);
    EXPECT_TRUE(effects.Has("hide 0"));
    // Two reads per evaluated channel: +12V, -12V, +5V, +3.3V, VCore.
    EXPECT_EQ(settings.reads, 10);

    // Lowering the stored upper limit to 12.4 makes the same 12.5 V warn on the next run with
    // nothing rebuilt. The read count doubling to 20 shows no limit is cached between runs.
    settings.limits[{ChannelItem(P12V), kUpper}] = 12.4;
    effects.events.clear();
    Evaluate(ChannelCategory::Voltage);
    EXPECT_TRUE(effects.Has("show 0"));
    EXPECT_EQ(settings.reads, 20);
}

TEST_F(EvaluateLimitsTest, EachCategoryKeepsItsOwnAlarm) {
    // 70 is above the CPU's warning limit of 60. The voltage and fan runs that find nothing do not
    // clear the temperature alarm; only the temperature run at 45 does.
    SetReading(readings, CpuTemp, 70.0);
    Evaluate(ChannelCategory::Temperature);
    // The other two cycles run right after and find nothing.
    Evaluate(ChannelCategory::Voltage);
    Evaluate(ChannelCategory::FanSpeed);
    EXPECT_TRUE(state.AnyAlarm());

    SetReading(readings, CpuTemp, 45.0);
    Evaluate(ChannelCategory::Temperature);
    EXPECT_FALSE(state.AnyAlarm());
}

// A range that runs past either end of the table is refused whole. 8..10 would also cover both
// fans and -1..2 the first voltages, yet no event is recorded.
TEST_F(EvaluateLimitsTest, RangeOutsideTheTableDoesNothing) {
    EvaluateLimits(8, 10, channels, readings, settings.Reader(), state, effects);
    EvaluateLimits(-1, 2, channels, readings, settings.Reader(), state, effects);
    EXPECT_TRUE(effects.events.empty());
}

// While alarmed, AdvanceBlink returns 0 on most ticks and an icon id on every eighth tick,
// alternating between two ids starting with 179. tick * 100 + icon packs the tick and the id into
// one number, so 800 + 179 means id 179 at tick 8.
TEST(AdvanceBlink, AlternatesEveryEighthTickWhileAlarmed) {
    BlinkState blink;
    std::vector<int> icons;
    for (int tick = 1; tick <= 24; ++tick) {
        int icon = AdvanceBlink(blink, true);
        if (icon != 0) {
            icons.push_back(tick * 100 + icon);
        }
    }
    EXPECT_EQ(icons, (std::vector<int>{800 + 179, 1600 + 110, 2400 + 179}));
}

TEST(AdvanceBlink, PutsTheNormalIconBackWhenTheAlarmEnds) {
    // Eight alarmed ticks leave the blink on frame 1. When the alarm ends, the normal icon is not
    // restored at once but on the eighth following call, index 7 in the list.
    BlinkState blink;
    for (int tick = 0; tick < 8; ++tick) {
        AdvanceBlink(blink, true);
    }
    ASSERT_EQ(blink.blinkFrame, 1);
    std::vector<int> icons;
    for (int tick = 0; tick < 24; ++tick) {
        icons.push_back(AdvanceBlink(blink, false));
    }
    std::vector<int> expected(24, 0);
    expected[7] = kTrayIconNormal;  // once, then the tray is left alone
    EXPECT_EQ(icons, expected);
}

}  // namespace
}  // namespace corvane
