/*
 * Builds and drives a page that charts two consecutive channels side by side, taking every
 * per-category detail (first channel, interval setting, range, text formats, reading and scale
 * drawing) from a TwoChannelPageTable. The constructor places an interval row, two history charts
 * and six text boxes, and Show and Hide hand them to the shared pair helpers. Poll reads both
 * channels through the table, appends one sample to each chart and rewrites the value texts.
 * Moving a chart's limit lines rewrites that column's limit texts. The page holds a reference to
 * the table, so the table must outlive the page.
 */
#include "ui/pages/two_channel_page.h"

#include "app/monitor_context.h"
#include "ui/pages/history_chart.h"

#include <QLabel>
#include <QPainter>

namespace corvane {

namespace {

constexpr int kIntervalRowY = 140;
constexpr int kChartY = 233;
constexpr int kChartHeight = 165;
// Text rows: values at 191, upper limits at 211 just above the chart (233 to 398), lower limits at
// 400 just below it.
constexpr int kTextRows[3] = {191, 211, 400};

}  // namespace

CTwoChannelPage::CTwoChannelPage(PageHost* frame, const TwoChannelPageTable& table)
    : CMonitorPage(frame), table_(table) {
    QWidget* parent = frame->ClientArea();
    // Column x positions and width come from the table and scale with the fixed font's character
    // width.
    const ColumnLayout columns = table.columns(frame->FixedCharWidth());

    interval_ =
        std::make_unique<IntervalRow>(frame, this, table.intervalItem, table.timer, kIntervalRowY);
    for (int index = 0; index < 2; ++index) {
        auto* chart =
            new CHistoryChart(parent, QRect(columns.x[index], kChartY, columns.width, kChartHeight),
                              ChannelChartId(table.firstChannel + index), table.upperLines,
                              table.lowerLines, &frame->Context().settings);
        // Both charts start at 0 and top out at the table's rangeTop, in ten divisions.
        chart->SetRange(0.0, table.rangeTop, 1.0, 10);
        connect(chart, &CHistoryChart::LimitLinesMoved, this, &CMonitorPage::OnLimitLinesMoved);
        charts_[index] = chart;
    }
    for (int box = 0; box < 6; ++box) {
        // box % 2 picks the column and box / 2 the row; box 3, for example, is column 1 at y 211,
        // the second upper limit. The last argument is true only for the two value boxes.
        texts_[box] = CreatePageTextBox(
            parent, QRect(columns.x[box % 2], kTextRows[box / 2], columns.width, 20),
            frame->FixedFont(), box < 2);
    }
}

CTwoChannelPage::~CTwoChannelPage() = default;

bool CTwoChannelPage::Visible(int index) const {
    return ChannelVisible(frame_->Context().channels[table_.firstChannel + index]);
}

void CTwoChannelPage::Show() {
    ShowChannelPair(*interval_, charts_, texts_, {Visible(0), Visible(1)});
    WriteValueTexts();
}

void CTwoChannelPage::Hide() { HideChannelPair(*interval_, charts_, texts_); }

void CTwoChannelPage::PaintOnFrame(QPainter& painter) {
    const QFont& font = frame_->FixedFont();
    const int w = frame_->FixedCharWidth();
    const int h = frame_->FixedCharHeight();
    DrawIntervalCaptions(painter, font, w, kIntervalRowY + 14 - h / 2);
    // The scale between the charts is skipped only when both channels are hidden.
    if (Visible(0) || Visible(1)) {
        table_.paintScale(painter, font, w, h);
    }
}

void CTwoChannelPage::Poll() {
    SensorReadings& readings = frame_->Context().readings;
    // Reading comes first so the charts and texts below get this poll's values.
    table_.read(frame_->Context().sensors, readings);
    for (int index = 0; index < 2; ++index) {
        charts_[index]->AddSample(readings.Value(table_.firstChannel + index));
        charts_[index]->RepaintPlot();
    }
    WriteValueTexts();
}

void CTwoChannelPage::WriteValueTexts() {
    // Before the first poll (no sample in the charts) there is no value to show.
    if (charts_[0]->Count() == 0) {
        return;
    }
    const SensorReadings& readings = frame_->Context().readings;
    for (int index = 0; index < 2; ++index) {
        if (texts_[index]->isVisible()) {
            texts_[index]->setText(
                table_.valueText(index, readings.Value(table_.firstChannel + index)));
        }
    }
}

void CTwoChannelPage::OnLimitLinesMoved(double upper, double lower, int chartId) {
    // Any chart id other than the first channel's is taken as the second column.
    const int index = chartId == ChannelChartId(table_.firstChannel) ? 0 : 1;
    // Upper limits sit in boxes 2 and 3 and lower limits in 4 and 5, one per column.
    texts_[2 + index]->setText(table_.upperText(upper));
    texts_[4 + index]->setText(table_.lowerText(lower));
}

void CTwoChannelPage::SetInterval(int seconds) { interval_->SetInterval(seconds); }

bool CTwoChannelPage::SetLimits(int chartIndex, double upper, double lower) {
    // An index other than 0 or 1 touches no chart and reports true.
    if (chartIndex == 0 || chartIndex == 1) {
        return charts_[chartIndex]->SetLimits(upper, lower);
    }
    return true;
}

}  // namespace corvane
