/*
 * Shows CPU usage as a line of text above a history chart. The constructor sets up the timer,
 * widgets and reader, and a reader that fails to start makes the page unsupported for good. Each
 * Poll takes one sample and hands it to Record or RecordUnavailable. These store the capped value,
 * feed the chart and mark the text stale. UpdateText rewrites the text only while it is visible,
 * and PaintOnFrame draws the axis labels beside the chart.
 */
#include "ui/pages/cpu_usage_page.h"

#include "ui/pages/history_chart.h"
#include "ui/pages/sensor_page_parts.h"

#include <QLabel>
#include <QPainter>

#include <utility>

namespace corvane {

namespace {

constexpr int kTextY = 133;
constexpr int kChartY = 156;
constexpr int kChartHeight = 254;

// Left plus width always comes to 488, so the right edge stays fixed: a char width of 8 gives left
// 66 and width 422.
int ChartLeft(int charWidth) { return 4 * charWidth + 34; }
int ChartWidth(int charWidth) { return 454 - 4 * charWidth; }

}  // namespace

// Readings above 100 are shown as 100, and "%%" prints a literal percent sign.
QString CpuUsageText(std::optional<uint32_t> percent) {
    if (!percent) {
        return QStringLiteral("CPU Usage:Not supported");
    }
    return FormatC("CPU Usage:%d%%", static_cast<int>(std::min<uint32_t>(*percent, 100)));
}

CCpuUsagePage::CCpuUsagePage(PageHost* frame, std::string statPath)
    : CMonitorPage(frame), reader_(std::move(statPath)) {
    frame->SetTimer(kCpuUsageTimer, kSamplePeriod * 1000);
    const int w = frame->FixedCharWidth();
    QWidget* parent = frame->ClientArea();
    usageText_ = CreatePageTextBox(parent, QRect(ChartLeft(w), kTextY, ChartWidth(w), 20),
                                   frame->FixedFont(), true);
    usageText_->setObjectName(QStringLiteral("cpuUsageText"));
    chart_ = new CHistoryChart(parent, QRect(ChartLeft(w), kChartY, ChartWidth(w), kChartHeight),
                               kCpuUsageChartId, false, false, nullptr);
    chart_->SetRange(-1.0, 100.0, 1.0, 10);
    // A statistic that cannot be read now is treated as missing for good,
    // as on a system without it: no figure is ever made up.
    supported_ = reader_.Start();
}

CCpuUsagePage::~CCpuUsagePage() = default;

void CCpuUsagePage::Show() {
    usageText_->show();
    chart_->show();
    UpdateText();
}

void CCpuUsagePage::Hide() {
    usageText_->hide();
    chart_->hide();
}

void CCpuUsagePage::Poll() {
    if (!supported_) {
        return;
    }
    std::optional<uint32_t> percent = reader_.Sample();
    if (percent) {
        Record(*percent);
    } else {
        RecordUnavailable();
    }
}

// The same capped value goes to both the chart and the text, and the plot is repainted only when
// it is on screen.
void CCpuUsagePage::Record(uint32_t percent) {
    last_ = std::min<uint32_t>(percent, 100);
    unavailable_ = false;
    textStale_ = true;
    chart_->AddSample(static_cast<double>(*last_));
    if (chart_->isVisible()) {
        chart_->RepaintPlot();
    }
    UpdateText();
}

// The chart gets no sample here, and the text changes to "Not supported".
void CCpuUsagePage::RecordUnavailable() {
    last_.reset();
    unavailable_ = true;
    textStale_ = true;
    UpdateText();
}

void CCpuUsagePage::UpdateText() {
    if (!supported_) {
        usageText_->setText(CpuUsageText(std::nullopt));
        return;
    }
    // Formatting for a hidden text is wasted: Show writes it fresh.
    if (textStale_ && usageText_->isVisible()) {
        // Empty until the first sample, one second after the start.
        usageText_->setText(last_ || unavailable_ ? CpuUsageText(last_) : QString());
        textStale_ = false;
    }
}

void CCpuUsagePage::PaintOnFrame(QPainter& painter) {
    const QFont& font = frame_->FixedFont();
    const int cw = frame_->FixedCharWidth();
    const int ch = frame_->FixedCharHeight();
    // Draws eleven labels, 100 down to 0 in steps of 10, 25 rows apart from the chart top, each
    // centred on its row by half a character height.
    for (int i = 0; i <= 10; ++i) {
        const QString label = FormatC("%d", 100 - 10 * i);
        const int n = static_cast<int>(label.size());
        // Labels are right-aligned in three character cells: "100" starts at x 34, and "0" starts
        // two cells further right.
        DrawPageText(painter, font, QPoint(34 + (3 - n) * cw, kChartY + 25 * i - ch / 2), label,
                     QColor(255, 255, 255));
    }
}

}  // namespace corvane
