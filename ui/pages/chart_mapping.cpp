/*
 * Maps chart values to pixel rows and back through integer drawing units, and keeps the two limit
 * lines apart. Values are first truncated to units (TruncUnits), and a unit becomes a row through
 * a rounded long double quotient that RowOfUnits and YToValue share, so a row maps back to about
 * the value it came from. Every step clamps, so NaN, infinities and far-off values give bounded
 * integers instead of overflowing.
 */
#include "ui/pages/chart_mapping.h"

#include <cmath>
#include <limits>

namespace corvane {

namespace {

// Units stay within ±1e15, so Top minus any unit count fits in ±2e15.
constexpr long long kUnitLimit = 1000000000000000LL;  // 1e15
// Rows stay within ±1e6, which fits an int with room for drawing offsets.
constexpr long long kRowLimit = 1000000;

long long Clamp(long long value, long long limit) {
    return value < -limit ? -limit : value > limit ? limit : value;
}

// Rounds numerator / denominator to the nearest integer, half away from
// zero.  Long double holds the products of units and rows exactly.
long long RoundedQuotient(long double numerator, long double denominator) {
    const long double q = std::round(numerator / denominator);
    // The quotient is clamped to ±2e15 before the cast, so a huge or infinite result cannot
    // overflow long long.
    const long double limit = static_cast<long double>(2 * kUnitLimit);
    return static_cast<long long>(q < -limit ? -limit : q > limit ? limit : q);
}

}  // namespace

int TruncToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

long long ChartMapping::TruncUnits(double scaled) {
    if (std::isnan(scaled)) {
        return 0;
    }
    if (scaled >= static_cast<double>(kUnitLimit)) {
        return kUnitLimit;
    }
    if (scaled <= -static_cast<double>(kUnitLimit)) {
        return -kUnitLimit;
    }
    return static_cast<long long>(scaled);
}

// Example: bounds -1 to 100, scale 1, height 254 give Top 100 and Span 101; units 50 give
// (100-50)*254/101 = 125.7, so row 126.
int ChartMapping::RowOfUnits(long long units) const {
    const long long span = Span();
    if (span == 0) {
        return 0;
    }
    const long double numerator = static_cast<long double>(Top() - units) * height;
    return static_cast<int>(Clamp(RoundedQuotient(numerator, span), kRowLimit));
}

double ChartMapping::YToValue(int row) const {
    if (height == 0 || scale == 0.0) {
        return 0.0;
    }
    // Inverts RowOfUnits: row 126 gives 126*101/254 = 50.1, rounded to 50 units, so the value is
    // 100-50 = 50.0.
    const long long units = Top() - RoundedQuotient(static_cast<long double>(row) * Span(), height);
    return static_cast<double>(units) / scale;
}

bool SegmentDrawn(double a, double b, double lowerBound, double upperBound) {
    return a >= lowerBound && a <= upperBound && b >= lowerBound && b <= upperBound;
}

// Example: rows 100 and 110 become 90 and 110; rows 0 and 15 become 0 and 20, because 15-20 would
// land above row 2.
LimitRows SeparateLimitRows(int upperRow, int lowerRow) {
    if (lowerRow - upperRow >= kLimitLineGap) {
        return {upperRow, lowerRow, false};
    }
    if (lowerRow - kLimitLineGap >= 2) {
        return {lowerRow - kLimitLineGap, lowerRow, true};
    }
    return {upperRow, upperRow + kLimitLineGap, true};
}

std::optional<int> UpperLineDragRow(int y, int height, bool bothLines, int otherLimitRow) {
    // The pointer holds the line by its third row.
    if (y - 2 < 0 || y + 1 > height) {
        return std::nullopt;
    }
    // Example: pointer row 50 targets row 48, which is ignored if the lower limit sits at row 60,
    // since 48 >= 60-20.
    if (bothLines && y - 2 >= otherLimitRow - kLimitLineGap) {
        return std::nullopt;
    }
    return y - 2;
}

std::optional<int> LowerLineDragRow(int y, int height, bool bothLines, int otherLimitRow) {
    if (y - 2 < 0 || y + 1 > height) {
        return std::nullopt;
    }
    if (bothLines && y + 1 <= otherLimitRow + kLimitLineGap) {
        return std::nullopt;
    }
    return y + 1;
}

}  // namespace corvane
