// chart_mapping.h - the vertical mapping of a history chart between values,
// integer drawing units and pixel rows, and the rules that keep its two
// limit lines apart.  Plain functions so the arithmetic is tested without a
// window.
#ifndef CORVANE_UI_PAGES_CHART_MAPPING_H
#define CORVANE_UI_PAGES_CHART_MAPPING_H

#include <optional>

namespace corvane {

// Rows a limit line must keep from the other limit's row.
inline constexpr int kLimitLineGap = 20;

// Converts a real number to int by truncation toward zero; NaN gives 0 and
// values beyond the int range the nearest int.
int TruncToInt(double value);

// Drawing units are trunc(value x scale); one unit is one pixel
// horizontally, and unit Top() is row 0, growing downward.
struct ChartMapping {
    double lowerBound = 0.0;
    double upperBound = 0.0;
    double scale = 1.0;
    int height = 0;  // H, rows of the plot area

    // trunc(value x scale); NaN gives 0 and the result is clamped to
    // +-1e15 so the row arithmetic cannot overflow.
    long long Units(double value) const { return TruncUnits(value * scale); }
    long long Top() const { return Units(upperBound); }
    // trunc((upper bound - lower bound) x scale)
    long long Span() const { return TruncUnits((upperBound - lowerBound) * scale); }
    // trunc of a number already in drawing units, with the same guards.
    static long long TruncUnits(double scaled);

    // (Top - units) x H / Span, rounded to the nearest row, half away from
    // zero; clamped to +-1000000 rows so far-off values stay drawable.
    int RowOfUnits(long long units) const;
    int ValueToY(double value) const { return RowOfUnits(Units(value)); }
    double YToValue(int row) const;
};

// A segment between two neighbouring samples is drawn only when both lie
// within the range, bounds included; anything else (a -1 "not detected", a
// value off the chart, NaN) breaks the line on both sides.
bool SegmentDrawn(double a, double b, double lowerBound, double upperBound);

// Rows of the upper and lower limit once a limit pair set from outside is
// kept 20 rows apart: the upper limit moves up, unless that would take it
// above row 2, in which case the lower limit moves down.
struct LimitRows {
    int upper;
    int lower;
    bool moved;
};
LimitRows SeparateLimitRows(int upperRow, int lowerRow);

// A drag of a limit line with the pointer on row `y` of the plot area.
// Gives the row to take the new limit from (the upper line's top row, the
// lower line's bottom row), or nothing when the move is to be ignored.
// `otherLimitRow` is the row of the other limit, used only with both lines.
std::optional<int> UpperLineDragRow(int y, int height, bool bothLines, int otherLimitRow);
std::optional<int> LowerLineDragRow(int y, int height, bool bothLines, int otherLimitRow);

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_CHART_MAPPING_H
