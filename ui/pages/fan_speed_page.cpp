/*
 * Defines the fan speed page as a table of constants and callbacks that CTwoChannelPage drives.
 * Read polls the CPU and chassis fan entry points into the readings and flags unreadable ones.
 * ValueText, UpperText and LowerText format the texts. Columns places the two charts from the
 * font's character width, and PaintScale draws the RPM scale between them. Only lower limit lines
 * are enabled, and the charts top out at 6000 RPM.
 */
#include "ui/pages/fan_speed_page.h"

#include "app/monitor_context.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace corvane {

namespace {

// Index 0 is the CPU fan and 1 the chassis fan, matching the reader order and CpuFan + index.
constexpr const char* kFanNames[2] = {"CPU", "Chassis"};

ColumnLayout Columns(int charWidth) {
    const FanPageLayout layout(charWidth);
    // For example, w = 8 gives chartWidth (465 - 32) / 2 = 216 and rightColumn 26 + 216 + 32 + 4 =
    // 278.
    return {{26, layout.rightColumn}, layout.chartWidth};
}

void Read(const SensorEntryPoints& sensors, SensorReadings& readings) {
    int (*const readers[2])() = {sensors.cpuFanSpeed, sensors.chaFanSpeed};
    for (int index = 0; index < 2; ++index) {
        // A missing entry point reads as kFanNotDetected rather than being called.
        readings.fanRpm[index] = readers[index] != nullptr ? readers[index]() : kFanNotDetected;
        readings.unreadable[CpuFan + index] =
            ReadFailed(sensors, CpuFan + index, static_cast<double>(readings.fanRpm[index]));
    }
}

QString ValueText(int index, double rpm) {
    // A NaN rpm gets the unreadable text instead of an RPM figure.
    if (std::isnan(rpm)) {
        return UnreadableValueText(kFanNames[index]);
    }
    return FanValueText(kFanNames[index], static_cast<int>(rpm));
}

QString UpperText(double limit) { return FormatC("upper limit=%d", TruncToInt(limit)); }

QString LowerText(double limit) { return FormatC("lower limit=%d", TruncToInt(limit)); }

void PaintScale(QPainter& painter, const QFont& font, int w, int h) {
    const int G = FanPageLayout(w).scaleColumn;

    // A stroke three pixels wide from the middle of the gap between the
    // charts down to the scale.
    painter.save();
    painter.setPen(QPen(QColor(255, 255, 255), 1));
    painter.setBrush(Qt::NoBrush);
    // Three curves one pixel apart, at x = G - 1, G and G + 1, each running from y 200 to 227.
    for (int shift = 1; shift <= 3; ++shift) {
        const int x = G - 2 + shift;
        QPainterPath stroke(QPointF(x + 2 * w, 200));
        stroke.cubicTo(QPointF(x, 209), QPointF(x + 4 * w, 218), QPointF(x + 2 * w, 227));
        painter.drawPath(stroke);
    }
    painter.restore();

    const QColor white(255, 255, 255);
    // Eleven labels from 6000 down to 0 in steps of 600, 16 rows apart from y 228. Each label is
    // centred in a four-character column, so "600" is shifted right by w / 2.
    for (int i = 0; i <= 10; ++i) {
        const QString label = FormatC("%d", 6000 - 600 * i);
        DrawPageText(
            painter, font,
            QPoint(G + (w * (4 - static_cast<int>(label.size()))) / 2, 228 + 16 * i + (16 - h) / 2),
            label, white);
    }
}

}  // namespace

const TwoChannelPageTable kFanSpeedPage{
    CpuFan,  // and ChassisFan
    kFanSpeedInterval,
    kFanSpeedTimer,
    false,   // no upper limit lines
    true,    // lower limit lines
    6000.0,  // RPM at the top
    Columns,
    Read,
    ValueText,
    UpperText,
    LowerText,
    PaintScale,
};

QString FanValueText(const char* name, int rpm) {
    // A reading equal to kFanNotDetected gets the not-detected text instead of an RPM figure.
    return rpm == kFanNotDetected ? FormatC("%s:Not be detected", name)
                                  : FormatC("%s:%d RPM", name, rpm);
}

}  // namespace corvane
