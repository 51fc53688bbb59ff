// two_channel_page.h - the shape of a page that charts two channels of one
// category side by side (temperatures, fan speeds): the polling-interval row,
// a chart and three text boxes per channel, and a scale between the charts.
// What differs between such pages is a small table.
#ifndef CORVANE_UI_PAGES_TWO_CHANNEL_PAGE_H
#define CORVANE_UI_PAGES_TWO_CHANNEL_PAGE_H

#include "ui/pages/monitor_page.h"
#include "ui/pages/sensor_page_parts.h"

#include <QString>

#include <array>
#include <memory>

class QFont;
class QLabel;

namespace corvane {

class CHistoryChart;
struct SensorEntryPoints;

// x of the two columns and the width of each, from the page font's
// character width.
struct ColumnLayout {
    std::array<int, 2> x;
    int width;
};

struct TwoChannelPageTable {
    ChannelId firstChannel;  // the second channel is the next one
    SettingItem intervalItem;
    FrameTimer timer;
    bool upperLines;
    bool lowerLines;
    double rangeTop;  // the charts run from 0 up to here in ten divisions
    ColumnLayout (*columns)(int charWidth);
    // Reads both channels into the readings.
    void (*read)(const SensorEntryPoints& sensors, SensorReadings& readings);
    QString (*valueText)(int index, double value);
    QString (*upperText)(double limit);
    QString (*lowerText)(double limit);
    // Draws what sits between the charts while either channel is shown.
    void (*paintScale)(QPainter& painter, const QFont& font, int charWidth, int charHeight);
};

class CTwoChannelPage : public CMonitorPage {
    Q_OBJECT
public:
    CTwoChannelPage(PageHost* frame, const TwoChannelPageTable& table);
    ~CTwoChannelPage() override;

    void Show() override;
    void Hide() override;
    void Poll() override;
    void SetInterval(int seconds) override;
    bool SetLimits(int chartIndex, double upper, double lower) override;
    void PaintOnFrame(QPainter& painter) override;
    void OnLimitLinesMoved(double upper, double lower, int chartId) override;

    // Text boxes in order: first value, second value, first upper limit,
    // second upper limit, first lower limit, second lower limit.
    QLabel* Text(int box) const { return texts_[box]; }
    CHistoryChart* Chart(int index) const { return charts_[index]; }
    const IntervalRow& Interval() const { return *interval_; }

private:
    bool Visible(int index) const;
    // Writes the value texts that are on screen; a hidden text is written
    // by the next Show instead.
    void WriteValueTexts();

    const TwoChannelPageTable& table_;
    std::unique_ptr<IntervalRow> interval_;
    std::array<CHistoryChart*, 2> charts_{};
    std::array<QLabel*, 6> texts_{};
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_TWO_CHANNEL_PAGE_H
