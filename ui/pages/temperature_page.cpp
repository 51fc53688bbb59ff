#include "temperature_page.h"

#include "history_chart.h"
#include "monitor_context.h"

#include <QLabel>
#include <QPainter>

namespace corvane {

namespace {

constexpr int kColumnX[2] = {25, 295};
constexpr int kBoxWidth = 200;
constexpr int kChartY = 233;
constexpr int kChartHeight = 165;
constexpr const char* kValueFormats[2] = {"CPU:%3dC/%3dF", "System:%3dC/%3dF"};

}  // namespace

int Fahrenheit(double celsius) {
    return TruncToInt(celsius * 1.8 + 32);
}

QString TemperatureScaleLabel(int i) {
    const int celsius = 100 - 10 * i;
    return FormatC("%3d/%d", celsius, 212 - 18 * i).leftJustified(7, QLatin1Char(' '));
}

CTemperaturePage::CTemperaturePage(PageHost* frame) : CMonitorPage(frame) {
    QWidget* parent = frame->ClientArea();
    interval_ = std::make_unique<IntervalRow>(frame, this, kTemperatureInterval, kTemperatureTimer,
                                              kTemperatureSliderId, 140);
    for (int index = 0; index < 2; ++index) {
        auto* chart = new CHistoryChart(
            parent, QRect(kColumnX[index], kChartY, kBoxWidth, kChartHeight),
            kCpuTempChartId + index, this, true, false, &frame->Context().settings);
        chart->SetRange(0.0, 100.0, 1.0, 10);
        charts_[index] = chart;
    }
    const int rows[3] = {191, 211, 400};
    for (int box = 0; box < 6; ++box) {
        texts_[box] =
            CreatePageTextBox(parent, QRect(kColumnX[box % 2], rows[box / 2], kBoxWidth, 20),
                              frame->FixedFont(), box < 2);
    }
}

CTemperaturePage::~CTemperaturePage() = default;

bool CTemperaturePage::Visible(int index) const {
    return ChannelVisible(frame_->Context().channels[CpuTemp + index]);
}

void CTemperaturePage::Show() {
    ShowChannelPair(*interval_, charts_, texts_, {Visible(0), Visible(1)});
}

void CTemperaturePage::Hide() { HideChannelPair(*interval_, charts_, texts_); }

void CTemperaturePage::PaintOnFrame(QPainter& painter) {
    const QFont& font = frame_->FixedFont();
    const int w = frame_->FixedCharWidth();
    const int h = frame_->FixedCharHeight();
    if (Visible(0) || Visible(1)) {
        const QColor white(255, 255, 255);
        const int x = (70 - 7 * w) / 2 + 225;
        for (int i = 0; i <= 10; ++i) {
            DrawPageText(painter, font, QPoint(x, 228 + 16 * i + (16 - h) / 2),
                         TemperatureScaleLabel(i), white);
        }
    }
    DrawIntervalCaptions(painter, font, w, 154 - h / 2);
}

void CTemperaturePage::Poll() {
    const SensorEntryPoints& sensors = frame_->Context().sensors;
    SensorReadings& readings = frame_->Context().readings;
    int (*const readers[2])(float*, uint32_t*) = {sensors.cpuTemperature, sensors.sysTemperature};
    for (int index = 0; index < 2; ++index) {
        float celsius = 0.0f;
        uint32_t raw = 0;
        if (readers[index] != nullptr) {
            readers[index](&celsius, &raw);
        }
        readings.value[CpuTemp + index] = static_cast<double>(celsius);
    }
    for (int index = 0; index < 2; ++index) {
        charts_[index]->AddSample(readings.value[CpuTemp + index]);
    }
    for (int index = 0; index < 2; ++index) {
        const double celsius = readings.value[CpuTemp + index];
        texts_[index]->setText(
            FormatC(kValueFormats[index], TruncToInt(celsius), Fahrenheit(celsius)));
    }
    for (CHistoryChart* chart : charts_) {
        chart->RepaintPlot();
    }
}

int CTemperaturePage::OnNotify(int /*controlId*/, const NotifyHeader* /*header*/,
                               long* /*result*/) {
    interval_->Apply();
    return 1;
}

void CTemperaturePage::OnLimitLinesMoved(double upper, double lower, int chartId) {
    const int index = chartId == kCpuTempChartId ? 0 : 1;
    texts_[2 + index]->setText(
        FormatC("upper limit=%dC/%dF", TruncToInt(upper), Fahrenheit(upper)));
    texts_[4 + index]->setText(
        FormatC("lower limit=%dC/%dF", TruncToInt(lower), Fahrenheit(lower)));
}

void CTemperaturePage::SetInterval(int seconds) {
    interval_->SetInterval(seconds);
}

void CTemperaturePage::SetLimits(int chartIndex, double upper, double lower) {
    if (chartIndex == 0 || chartIndex == 1) {
        charts_[chartIndex]->SetLimits(upper, lower);
    }
}

}  // namespace corvane
