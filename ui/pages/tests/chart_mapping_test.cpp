#include "ui/pages/chart_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

// The +12V chart: 10.0 to 14.0 V in millivolts on a 161-row plot.
constexpr ChartMapping kP12V{10.0, 14.0, 1000.0, 161};
// A temperature chart: 0 to 100 degrees, whole degrees.
constexpr ChartMapping kTemp{0.0, 100.0, 1.0, 161};

TEST(ChartMapping, ValueToRowFollowsTheWorkedExample) {
    EXPECT_EQ(kP12V.Top(), 14000);
    EXPECT_EQ(kP12V.Span(), 4000);
    EXPECT_EQ(kP12V.ValueToY(12.8), 48);  // 1200 x 161 / 4000 = 48.3
    EXPECT_EQ(kP12V.ValueToY(14.0), 0);
    EXPECT_EQ(kP12V.ValueToY(10.0), 161);
    EXPECT_EQ(kP12V.ValueToY(15.0), -40);  // above the range: off the top
}

TEST(ChartMapping, ValuesAreTruncatedToWholeUnitsBeforeMapping) {
    // 45.9 degrees is drawn on the row of 45: 55 x 161 / 100 = 88.55 -> 89.
    EXPECT_EQ(kTemp.ValueToY(45.9), kTemp.ValueToY(45.0));
    EXPECT_EQ(kTemp.ValueToY(45.9), 89);
    // Truncation is toward zero, also below zero.
    EXPECT_EQ(kTemp.Units(-0.5), 0);
    ChartMapping n12{-14.0, -10.0, 1000.0, 161};
    EXPECT_EQ(n12.Units(-12.0999), -12099);
    EXPECT_EQ(n12.ValueToY(-10.0), 0);
    EXPECT_EQ(n12.ValueToY(-14.0), 161);
}

TEST(ChartMapping, RowsRoundToTheNearestIncludingHalves) {
    // 0 to 4 units over 10 rows: unit 3 from the top is 7.5 rows.
    ChartMapping m{0.0, 4.0, 1.0, 10};
    EXPECT_EQ(m.RowOfUnits(1), 8);  // 7.5 -> 8
    EXPECT_EQ(m.RowOfUnits(2), 5);
    EXPECT_EQ(m.RowOfUnits(3), 3);   // 2.5 -> 3
    EXPECT_EQ(m.RowOfUnits(5), -3);  // -2.5 -> -3
}

TEST(ChartMapping, RowToValueIsTheInverseRoundedToWholeUnits) {
    EXPECT_DOUBLE_EQ(kP12V.YToValue(0), 14.0);
    EXPECT_DOUBLE_EQ(kP12V.YToValue(161), 10.0);
    // 48 x 4000 / 161 = 1192.5 -> 1193 units below the top.
    EXPECT_DOUBLE_EQ(kP12V.YToValue(48), 12.807);
    EXPECT_EQ(kP12V.ValueToY(kP12V.YToValue(48)), 48);
    EXPECT_DOUBLE_EQ(kTemp.YToValue(89), 45.0);  // 89 x 100 / 161 = 55.28 -> 55
}

TEST(ChartMapping, HostileValuesStayFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(kP12V.Units(nan), 0);
    EXPECT_EQ(kP12V.ValueToY(inf), -1000000);
    EXPECT_EQ(kP12V.ValueToY(-inf), 1000000);
    EXPECT_EQ(kP12V.ValueToY(1e300), -1000000);
    EXPECT_TRUE(std::isfinite(kP12V.YToValue(std::numeric_limits<int>::max())));
    // A chart whose range is not set yet maps everything to row 0.
    ChartMapping unset{};
    EXPECT_EQ(unset.ValueToY(12.0), 0);
    EXPECT_EQ(unset.YToValue(5), 0.0);
    EXPECT_EQ(TruncToInt(nan), 0);
    EXPECT_EQ(TruncToInt(1e20), std::numeric_limits<int>::max());
    EXPECT_EQ(TruncToInt(-1e20), std::numeric_limits<int>::min());
    EXPECT_EQ(TruncToInt(-0.9), 0);
    EXPECT_EQ(TruncToInt(114.62), 114);
}

TEST(ChartMapping, SegmentNeedsBothEndsWithinTheRangeBoundsIncluded) {
    struct Case {
        double a, b;
        bool drawn;
    } cases[] = {
        {3000, 4000, true}, {0, 6000, true},   {-1, 4000, false},
        {4000, -1, false},  {6001, 10, false}, {std::nan(""), 5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentDrawn(c.a, c.b, 0.0, 6000.0), c.drawn) << c.a << " " << c.b;
    }
}

TEST(ChartMapping, LimitsFromOutsideAreKeptTwentyRowsApart) {
    // Far enough apart: untouched.
    LimitRows kept = SeparateLimitRows(40, 60);
    EXPECT_FALSE(kept.moved);
    EXPECT_EQ(kept.upper, 40);
    EXPECT_EQ(kept.lower, 60);
    // Five rows apart low on the chart: the upper limit moves up.
    LimitRows up = SeparateLimitRows(95, 100);
    EXPECT_TRUE(up.moved);
    EXPECT_EQ(up.upper, 80);
    EXPECT_EQ(up.lower, 100);
    // Five rows apart near the top (lower row under 22): the lower limit moves down.
    LimitRows down = SeparateLimitRows(16, 21);
    EXPECT_EQ(down.upper, 16);
    EXPECT_EQ(down.lower, 36);
    // Row 22 still leaves room above: 22 - 20 = 2.
    EXPECT_EQ(SeparateLimitRows(20, 22).upper, 2);
    // Swapped limits are pulled into order.
    LimitRows swapped = SeparateLimitRows(120, 100);
    EXPECT_EQ(swapped.upper, 80);
}

TEST(ChartMapping, DragsStopAtTheEdgesAndNearTheOtherLine) {
    constexpr int H = 161;
    // The pointer sits on the line's third row.
    EXPECT_EQ(UpperLineDragRow(2, H, true, 150), 0);
    EXPECT_EQ(UpperLineDragRow(1, H, true, 150), std::nullopt);
    EXPECT_EQ(LowerLineDragRow(H - 1, H, true, 10), H);
    EXPECT_EQ(LowerLineDragRow(H, H, true, 10), std::nullopt);
    // Upper line: its top row must stay more than 20 rows above the lower limit.
    EXPECT_EQ(UpperLineDragRow(2 + 79, H, true, 100), 79);
    EXPECT_EQ(UpperLineDragRow(2 + 80, H, true, 100), std::nullopt);
    // Lower line: its bottom row must stay more than 20 rows below the upper limit.
    EXPECT_EQ(LowerLineDragRow(70 - 1, H, true, 50), std::nullopt);
    EXPECT_EQ(LowerLineDragRow(71 - 1, H, true, 50), 71);
    // A single line goes anywhere inside the plot.
    EXPECT_EQ(UpperLineDragRow(2 + 150, H, false, 0), 150);
    EXPECT_EQ(LowerLineDragRow(5, H, false, 161), 6);
}

}  // namespace
}  // namespace corvane
