/*
 * Tests channels.h: chip-id lookup, the per-chip default rows in kChipDefaults, and how
 * ChannelDefaultLimits and ActiveChannelsOf derive warning limits from chip reports and machine
 * facts. The tests also cover the initial state of SensorReadings. FakeChipLimits stands in for
 * DRV_ChannelLimits and answers from the global g_report. Each test sets g_report before a call
 * and clears it afterward, so later tests see no reports.
 */
#include "app/channels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace corvane {
namespace {

TEST(ChipIds, ExactMatchSelectsTheRowAndAnythingElseIsGeneric) {
    struct Case {
        std::uint32_t id;
        ChipIndex index;
        const char* name;
    };
    // Only the listed ids select a row. 0, 0x31 (one above W782D's 0x30) and the largest int fall
    // to Generic with a null name.
    const Case cases[] = {
        {0x30, W782D, "W782D"},         {0x6861106, VT686A, "VT686A"}, {0xE9, NS366, "NS366"},
        {0x11039, SIS5595, "SIS5595"},  {0x21, W83627HF, "W83627HF"},  {0x90, ITE8705, "ITE8705"},
        {0x55, SMSC192, "SMSC192"},     {0, Generic, nullptr},         {0x31, Generic, nullptr},
        {0x7FFFFFFF, Generic, nullptr},
    };
    for (const Case& c : cases) {
        // Starting from "unset" makes a lookup that leaves the name untouched fail both checks.
        const char* name = "unset";
        EXPECT_EQ(ChipIndexFromId(c.id, &name), c.index) << std::hex << c.id;
        if (c.name) {
            EXPECT_STREQ(name, c.name);
        } else {
            EXPECT_EQ(name, nullptr);
        }
    }
}

TEST(ChipDefaults, UnsupportedChannelsPerChip) {
    // Bit n set: channel n unsupported.
    const unsigned expected[kChipCount] = {
        1u << N5V,
        1u << N5V,
        (1u << N12V) | (1u << N5V),
        1u << N5V,
        (1u << N12V) | (1u << N5V) | (1u << SysTemp),
        1u << N5V,
        (1u << N12V) | (1u << N5V) | (1u << CpuFan) | (1u << ChassisFan),
        (1u << N12V) | (1u << N5V),
    };
    for (int chip = 0; chip < kChipCount; ++chip) {
        unsigned unsupported = 0;
        for (int channel = 0; channel < kChannelCount; ++channel) {
            const SensorChannel& c = kChipDefaults[chip][channel];
            EXPECT_TRUE(c.supported == 0.0 || c.supported == 1.0);
            EXPECT_EQ(c.checked, 1.0);
            if (c.supported == 0.0) {
                unsupported |= 1u << channel;
            }
            // Fan rows must have both shutdown bounds at 0.0, and every row must default to
            // checked.
            if (CategoryOf(channel) == ChannelCategory::FanSpeed) {
                EXPECT_EQ(c.shutdownLower, 0.0);
                EXPECT_EQ(c.shutdownUpper, 0.0);
            }
        }
        EXPECT_EQ(unsupported, expected[chip]) << "chip " << chip;
    }
}

TEST(ChipDefaults, RowsAsTabled) {
    struct Case {
        int chip;
        int channel;
        SensorChannel row;
    };
    const Case cases[] = {
        {Generic, P12V, {1.0, 10.0, 14.0, 11.0, 13.0, 1.0}},
        {W83627HF, P12V, {1.0, 10.0, 14.0, 11.2, 12.8, 1.0}},
        {VT686A, N12V, {0.0, 0.0, 0.0, -13.0, -11.0, 1.0}},
        {ITE8705, N12V, {0.0, -14.0, -10.0, -12.8, -11.2, 1.0}},
        {Generic, N5V, {0.0, -7.0, -3.0, -6.0, -4.0, 1.0}},
        {SIS5595, N5V, {0.0, 0.0, 0.0, -6.0, -4.0, 1.0}},
        {Generic, P3V3, {1.0, 1.3, 5.3, 2.3, 4.3, 1.0}},
        {NS366, P3V3, {1.0, 2.3, 4.0, 3.05, 3.55, 1.0}},
        {Generic, VCore, {1.0, 0.0, 6.0, 1.0, 5.0, 1.0}},
        {SMSC192, VCore, {1.0, 1.0, 4.1, 1.0, 2.5, 1.0}},
        {ITE8705, VCore, {1.0, 1.0, 4.1, 1.5, 2.0, 1.0}},
        {SIS5595, CpuTemp, {1.0, 0.0, 100.0, 0.0, 60.0, 1.0}},
        {Generic, SysTemp, {1.0, 0.0, 100.0, 0.0, 45.0, 1.0}},
        {W782D, SysTemp, {1.0, 0.0, 60.0, 0.0, 45.0, 1.0}},
        {Generic, CpuFan, {1.0, 0.0, 0.0, 2000.0, 6000.0, 1.0}},
        {SMSC192, CpuFan, {1.0, 0.0, 0.0, 3500.0, 6000.0, 1.0}},
        {SIS5595, ChassisFan, {1.0, 0.0, 0.0, 2400.0, 6000.0, 1.0}},
        {W83627HF, ChassisFan, {1.0, 0.0, 0.0, 1400.0, 6000.0, 1.0}},
    };
    for (const Case& c : cases) {
        const SensorChannel& got = kChipDefaults[c.chip][c.channel];
        // Walks six doubles from `supported` on. The order is supported, lower and upper shutdown
        // bound, lower and upper default, then checked, as the fan rows' zero bounds and P12V's
        // 11.0 to 13.0 defaults show.
        const double* g = &got.supported;
        const double* e = &c.row.supported;
        for (int field = 0; field < 6; ++field) {
            EXPECT_EQ(g[field], e[field])
                << "chip " << c.chip << " channel " << c.channel << " field " << field;
        }
    }
}

// What a fake chip reports through DRV_ChannelLimits: nan = not reported.
struct ChipReport {
    // Lower comes first here, so {0.8, 1.4} is lower 0.8 and upper 1.4.
    double lower = NAN;
    double upper = NAN;
};
// Global because FakeChipLimits is passed as a plain function pointer with no context.
ChipReport g_report[kChannelCount];

// The pointers take upper before lower, unlike ChipReport. Only the reported sides are written.
// The function returns 0, leaving both untouched, when neither side is reported.
int FakeChipLimits(int channel, double* upper, double* lower) {
    const ChipReport& report = g_report[channel];
    if (!std::isnan(report.upper)) {
        *upper = report.upper;
    }
    if (!std::isnan(report.lower)) {
        *lower = report.lower;
    }
    return std::isnan(report.upper) && std::isnan(report.lower) ? 0 : 1;
}

// What a healthy board reads through the sensor library with the reference
// dividers (senvik/tests/hwmon_test.cpp reads these figures from faked chips
// of the same boards): every channel a chip's row monitors lies inside that
// row's warning range, so a sound machine raises no alarm at start-up.
TEST(ChipDefaults, AHealthyBoardReadsInsideEveryRangeItsRowMonitors) {
    // Rails in channel order. For example, +12V reads 3.040 × 3.8 = 11.552 V, inside W83627HF's
    // 11.2 to 12.8 V default range.
    const std::array<double, 6> winbondRails = {
        3.040 * 3.8, 5.14 * 0.567 - 14.91, 2.950 * 1.68, 3.14 * 0.864 - 7.71, 3.312, 1.744};
    const std::array<double, 6> iteRails = {
        3.000 * 4.0,  (1 + 232.0 / 56) * 0.966 - 4.096 * 232 / 56,
        2.950 * 1.68, (1 + 120.0 / 56) * 1.202 - 4.096 * 120 / 56,
        3.312,        1.744};
    // Rails, then CPU and system temperature and CPU and chassis fan.
    const auto board = [](const std::array<double, 6>& rails) {
        // Every board shares the same temperatures (45.5 and 33.0) and fan speeds (4655 and 2870
        // rpm).
        return std::array<double, kChannelCount>{rails[0], rails[1], rails[2], rails[3], rails[4],
                                                 rails[5], 45.5,     33.0,     4655.0,   2870.0};
    };
    struct Case {
        ChipIndex chip;
        std::array<double, kChannelCount> reading;
    };
    for (const Case& c : {Case{W83627HF, board(winbondRails)}, Case{W782D, board(winbondRails)},
                          Case{SIS5595, board(winbondRails)}, Case{ITE8705, board(iteRails)}}) {
        const ChannelTable& row = kChipDefaults[c.chip];
        for (int channel = 0; channel < kChannelCount; ++channel) {
            // Unsupported channels are not monitored, so their ranges are not checked.
            if (row[channel].supported == 0.0) {
                continue;
            }
            EXPECT_GE(c.reading[channel], row[channel].defaultLower) << c.chip << " " << channel;
            EXPECT_LE(c.reading[channel], row[channel].defaultUpper) << c.chip << " " << channel;
        }
    }
}

TEST(ChannelDefaults, GenericRowTakesTheChipsOwnUsableLimits) {
    struct Case {
        const char* what;
        int channel;
        ChipReport report;
        WarningLimits expected;
    };
    // On the Generic row, a reported limit replaces the row's only when it is usable. A fan
    // without a usable minimum gets 300 rather than the row's 2000. SysTemp's 110 ends at the 100
    // shutdown bound. VCore's 6.5 to 7.0 window lies wholly outside the bounds, so it falls back
    // to the row's 1.0 to 5.0.
    const Case cases[] = {
        {"core voltage window", VCore, {0.8, 1.4}, {0.8, 1.4}},
        {"only a maximum", VCore, {NAN, 1.4}, {1.0, 1.4}},
        {"never set: both 0", VCore, {0.0, 0.0}, {1.0, 5.0}},
        {"minimum above the row's maximum", VCore, {5.5, NAN}, {1.0, 5.0}},
        {"nothing reported", P12V, {}, {11.0, 13.0}},
        {"temperature maximum", CpuTemp, {NAN, 80.0}, {0.0, 80.0}},
        {"fan minimum", CpuFan, {600.0, NAN}, {600.0, 6000.0}},
        {"fan minimum 0 means none", ChassisFan, {0.0, NAN}, {300.0, 6000.0}},
        {"fan without limits", CpuFan, {}, {300.0, 6000.0}},
        {"fan maximum below the minimum", CpuFan, {NAN, 200.0}, {300.0, 6000.0}},
        {"fan minimum above the maximum", ChassisFan, {7000.0, NAN}, {300.0, 6000.0}},
        {"fan window of its own", ChassisFan, {400.0, 2500.0}, {400.0, 2500.0}},
        {"temperature beyond the shutdown bound", SysTemp, {-20.0, 110.0}, {0.0, 100.0}},
        {"window outside the shutdown bounds", VCore, {6.5, 7.0}, {1.0, 5.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_report[c.channel] = c.report;
        const WarningLimits got = ChannelDefaultLimits(Generic, c.channel, FakeChipLimits);
        // Cleared right after the call, so the next case's channel sees no stale report.
        g_report[c.channel] = {};
        EXPECT_EQ(got.lower, c.expected.lower);
        EXPECT_EQ(got.upper, c.expected.upper);
    }
    // A library without the entry point: the row, fans at the low default.
    EXPECT_EQ(ChannelDefaultLimits(Generic, CpuFan, nullptr).lower, kGenericFanLowerDefault);
    EXPECT_EQ(ChannelDefaultLimits(Generic, VCore, nullptr).lower, 1.0);
}

// The first reading and the library's traits keep a healthy machine's
// first poll quiet on the Generic row, while a rail at half or double its
// voltage still warns and a known chip keeps its row.
TEST(ChannelDefaults, GenericRowLimitsAHealthyMachineDoesNotCross) {
    struct Case {
        const char* what;
        int channel;
        ChipReport report;
        ChannelFacts facts;
        WarningLimits expected;
    };
    const double none = NAN;
    // ChannelFacts list the reading, then the trait bits, then the temperature meant for normal
    // use. For example, a warm SysTemp reading 46 gets upper 56, and a chassis fan at 450 rpm gets
    // lower 225. A rating of 105 stops at the 100 shutdown bound.
    const Case cases[] = {
        {"Ryzen's Tctl without a limit: its family's rating",
         CpuTemp,
         {},
         {73.1, SENVIK_TRAIT_PROCESSOR, 95.0},
         {0.0, 95.0}},
        {"rating beyond the shutdown bound", CpuTemp, {}, {50.0, 0, 105.0}, {0.0, 100.0}},
        {"a chip maximum of 0 is no limit", SysTemp, {none, 0.0}, {38.0}, {0.0, 45.0}},
        {"a chip maximum below the reading is no limit",
         SysTemp,
         {none, 30.0},
         {38.0},
         {0.0, 45.0}},
        {"nothing known and already warm: headroom", SysTemp, {}, {46.0}, {0.0, 56.0}},
        {"nothing known and well below the row", SysTemp, {}, {38.0}, {0.0, 45.0}},
        {"headroom stops at the shutdown bound", CpuTemp, {}, {95.0}, {0.0, 100.0}},
        {"a firmware fan minimum above the running speed",
         CpuFan,
         {5818.0, none},
         {2812.0},
         {300.0, 6000.0}},
        {"a usable fan minimum", CpuFan, {600.0, none}, {2812.0}, {600.0, 6000.0}},
        {"a slow fan at start", ChassisFan, {}, {450.0}, {225.0, 6000.0}},
        {"a fan the firmware runs may stand",
         CpuFan,
         {},
         {0.0, SENVIK_TRAIT_FIRMWARE_FAN},
         {0.0, 6000.0}},
        {"a 3.3 V window around half the rail", P3V3, {1.3, 2.8}, {1.68}, {2.3, 4.3}},
        {"a 3.3 V window around the rail", P3V3, {3.0, 3.6}, {3.3}, {3.0, 3.6}},
        {"a +5V window from half to double", P5V, {2.4, 10.0}, {5.02}, {4.0, 6.0}},
        {"a rail minimum of 0 is no limit", P5V, {0.0, 5.5}, {5.02}, {4.0, 5.5}},
        {"an idle core voltage below the row", VCore, {0.0, 1.74}, {0.85}, {0.42, 1.74}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_report[c.channel] = c.report;
        const WarningLimits got =
            ChannelDefaultLimits(Generic, c.channel, FakeChipLimits, &c.facts);
        g_report[c.channel] = {};
        EXPECT_DOUBLE_EQ(got.lower, c.expected.lower);
        EXPECT_DOUBLE_EQ(got.upper, c.expected.upper);
    }

    // Fans that the board does not run itself are not checked; a known chip
    // keeps its row whatever the facts say.
    MachineFacts facts{};
    facts[CpuFan] = {0.0, SENVIK_TRAIT_FANS_ELSEWHERE, NAN};
    facts[CpuTemp] = {70.0, SENVIK_TRAIT_PROCESSOR, 95.0};
    const ChannelTable generic = ActiveChannelsOf(Generic, nullptr, &facts);
    EXPECT_EQ(generic[CpuFan].checked, 0.0);
    EXPECT_EQ(generic[ChassisFan].checked, 1.0);
    const ChannelTable known = ActiveChannelsOf(W83627HF, nullptr, &facts);
    EXPECT_EQ(known[CpuFan].checked, kChipDefaults[W83627HF][CpuFan].checked);
    EXPECT_EQ(known[CpuTemp].defaultUpper, kChipDefaults[W83627HF][CpuTemp].defaultUpper);
}

TEST(ChannelDefaults, KnownChipsKeepTheirRowsAndNoShutdownBoundMoves) {
    // Every channel reports a window inside the Generic row's.
    WarningLimits inner[kChannelCount];
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const SensorChannel& generic = kChipDefaults[Generic][channel];
        // For example, Generic P12V's 11 to 13 V gives a quarter of 0.5 and a reported window of
        // 11.5 to 12.5 V.
        const double quarter = (generic.defaultUpper - generic.defaultLower) / 4;
        inner[channel] = {generic.defaultLower + quarter, generic.defaultUpper - quarter};
        g_report[channel] = {inner[channel].lower, inner[channel].upper};
    }
    for (int chip = 0; chip < kChipCount; ++chip) {
        const ChannelTable active = ActiveChannelsOf(static_cast<ChipIndex>(chip), FakeChipLimits);
        for (int channel = 0; channel < kChannelCount; ++channel) {
            SCOPED_TRACE("chip " + std::to_string(chip) + " channel " + std::to_string(channel));
            const SensorChannel& row = kChipDefaults[chip][channel];
            const SensorChannel& got = active[channel];
            EXPECT_EQ(got.supported, row.supported);
            EXPECT_EQ(got.shutdownLower, row.shutdownLower);
            EXPECT_EQ(got.shutdownUpper, row.shutdownUpper);
            EXPECT_EQ(got.checked, row.checked);
            // Only Generic adopts the reported window. For every chip, supported, the shutdown
            // bounds and checked stay the row's.
            if (chip != Generic) {
                EXPECT_EQ(got.defaultLower, row.defaultLower);
                EXPECT_EQ(got.defaultUpper, row.defaultUpper);
            } else {
                EXPECT_EQ(got.defaultLower, inner[channel].lower);
                EXPECT_EQ(got.defaultUpper, inner[channel].upper);
            }
        }
    }
    // Clears every channel's report, because this test set all ten.
    for (ChipReport& report : g_report) {
        report = {};
    }
}

// A default-constructed reading answers 0.0. A fan's rpm comes back as a double unchanged, -1
// included.
TEST(Readings, StartAtZeroAndFansReadAsNumbers) {
    SensorReadings readings;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        EXPECT_EQ(readings.Value(channel), 0.0);
    }
    readings.fanRpm[1] = -1;
    EXPECT_EQ(readings.Value(ChassisFan), -1.0);
}

}  // namespace
}  // namespace corvane
