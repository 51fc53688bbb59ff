#include "fan_speed_page.h"

#include "history_chart.h"
#include "monitor_context.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace corvane {

namespace {

constexpr const char* kFanNames[2] = {"CPU", "Chassis"};
constexpr int kChartY = 233;
constexpr int kChartHeight = 165;

}  // namespace

QString FanValueText(const char* name, int rpm) {
    return rpm == kFanNotDetected ? FormatC("%s:Not be detected", name)
                                  : FormatC("%s:%d RPM", name, rpm);
}

CFanSpeedPage::CFanSpeedPage(PageHost* frame) : CMonitorPage(frame) {
    QWidget* parent = frame->ClientArea();
    const FanPageLayout layout(frame->FixedCharWidth());
    const int columns[2] = {26, layout.rightColumn};

    interval_ = std::make_unique<IntervalRow>(frame, this, kFanSpeedInterval, kFanSpeedTimer,
                                              kFanSpeedSliderId, 140);
    for (int index = 0; index < 2; ++index) {
        auto* chart = new CHistoryChart(
            parent, QRect(columns[index], kChartY, layout.chartWidth, kChartHeight),
            kCpuFanChartId + index, this, false, true, &frame->Context().settings);
        chart->SetRange(0.0, 6000.0, 1.0, 10);
        charts_[index] = chart;
    }
    const int rows[3] = {191, 211, 400};
    for (int box = 0; box < 6; ++box) {
        texts_[box] =
            CreatePageTextBox(parent, QRect(columns[box % 2], rows[box / 2], layout.chartWidth, 20),
                              frame->FixedFont(), box < 2);
    }
}

CFanSpeedPage::~CFanSpeedPage() = default;

bool CFanSpeedPage::Visible(int index) const {
    return ChannelVisible(frame_->Context().channels[CpuFan + index]);
}

void CFanSpeedPage::Show() {
    ShowChannelPair(*interval_, charts_, texts_, {Visible(0), Visible(1)});
}

void CFanSpeedPage::Hide() { HideChannelPair(*interval_, charts_, texts_); }

void CFanSpeedPage::PaintOnFrame(QPainter& painter) {
    const QFont& font = frame_->FixedFont();
    const int w = frame_->FixedCharWidth();
    const int h = frame_->FixedCharHeight();
    DrawIntervalCaptions(painter, font, w, 154 - h / 2);
    if (!Visible(0) && !Visible(1)) {
        return;
    }
    const int G = FanPageLayout(w).scaleColumn;

    // A stroke three pixels wide from the middle of the gap between the
    // charts down to the scale.
    painter.save();
    painter.setPen(QPen(QColor(255, 255, 255), 1));
    painter.setBrush(Qt::NoBrush);
    for (int shift = 1; shift <= 3; ++shift) {
        const int x = G - 2 + shift;
        QPainterPath stroke(QPointF(x + 2 * w, 200));
        stroke.cubicTo(QPointF(x, 209), QPointF(x + 4 * w, 218), QPointF(x + 2 * w, 227));
        painter.drawPath(stroke);
    }
    painter.restore();

    const QColor white(255, 255, 255);
    for (int i = 0; i <= 10; ++i) {
        const QString label = FormatC("%d", 6000 - 600 * i);
        DrawPageText(
            painter, font,
            QPoint(G + (w * (4 - static_cast<int>(label.size()))) / 2, 228 + 16 * i + (16 - h) / 2),
            label, white);
    }
}

void CFanSpeedPage::Poll() {
    const SensorEntryPoints& sensors = frame_->Context().sensors;
    SensorReadings& readings = frame_->Context().readings;
    int (*const readers[2])() = {sensors.cpuFanSpeed, sensors.chaFanSpeed};
    for (int index = 0; index < 2; ++index) {
        readings.fanRpm[index] = readers[index] != nullptr ? readers[index]() : kFanNotDetected;
    }
    for (int index = 0; index < 2; ++index) {
        charts_[index]->AddSample(static_cast<double>(readings.fanRpm[index]));
        charts_[index]->RepaintPlot();
    }
    for (int index = 0; index < 2; ++index) {
        texts_[index]->setText(FanValueText(kFanNames[index], readings.fanRpm[index]));
    }
}

int CFanSpeedPage::OnNotify(int /*controlId*/, const NotifyHeader* /*header*/, long* /*result*/) {
    interval_->Apply();
    return 1;
}

void CFanSpeedPage::OnLimitLinesMoved(double upper, double lower, int chartId) {
    const int index = chartId == kCpuFanChartId ? 0 : 1;
    texts_[2 + index]->setText(FormatC("upper limit=%d", TruncToInt(upper)));
    texts_[4 + index]->setText(FormatC("lower limit=%d", TruncToInt(lower)));
}

void CFanSpeedPage::SetInterval(int seconds) {
    interval_->SetInterval(seconds);
}

void CFanSpeedPage::SetLimits(int chartIndex, double upper, double lower) {
    if (chartIndex == 0 || chartIndex == 1) {
        charts_[chartIndex]->SetLimits(upper, lower);
    }
}

}  // namespace corvane
