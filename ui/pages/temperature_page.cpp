/*
 * Defines the table that drives the generic two-channel page for CPU and system temperature. The
 * table supplies how both sensors are read, how values and upper and lower limits are shown in
 * Celsius and truncated Fahrenheit, and how the eleven-line scale is drawn. A sensor with no
 * reader is still recorded, as 0 degrees, and passed to ReadFailed.
 */
#include "ui/pages/temperature_page.h"

#include "app/monitor_context.h"

#include <QPainter>

#include <cmath>

namespace corvane {

namespace {

constexpr const char* kValueFormats[2] = {"CPU:%3dC/%3dF", "System:%3dC/%3dF"};
constexpr const char* kTemperatureNames[2] = {"CPU", "System"};

ColumnLayout Columns(int /*charWidth*/) { return {{25, 295}, 200}; }

// The raw value is read but not used. A missing reader leaves 0.0 and still goes through
// ReadFailed.
void Read(const SensorEntryPoints& sensors, SensorReadings& readings) {
    int (*const readers[2])(float*, uint32_t*) = {sensors.cpuTemperature, sensors.sysTemperature};
    for (int index = 0; index < 2; ++index) {
        float celsius = 0.0f;
        uint32_t raw = 0;
        if (readers[index] != nullptr) {
            readers[index](&celsius, &raw);
        }
        readings.value[CpuTemp + index] = static_cast<double>(celsius);
        readings.unreadable[CpuTemp + index] =
            ReadFailed(sensors, CpuTemp + index, readings.value[CpuTemp + index]);
    }
}

QString ValueText(int index, double celsius) {
    // A NaN reading is shown as unreadable text and is not formatted.
    if (std::isnan(celsius)) {
        return UnreadableValueText(kTemperatureNames[index]);
    }
    return FormatC(kValueFormats[index], TruncToInt(celsius), Fahrenheit(celsius));
}

QString UpperText(double limit) {
    return FormatC("upper limit=%dC/%dF", TruncToInt(limit), Fahrenheit(limit));
}

QString LowerText(double limit) {
    return FormatC("lower limit=%dC/%dF", TruncToInt(limit), Fahrenheit(limit));
}

void PaintScale(QPainter& painter, const QFont& font, int w, int h) {
    const QColor white(255, 255, 255);
    // The 7-character labels are centred in a 70-pixel column at x 225, one for each 16-pixel row
    // from y 228.
    const int x = (70 - 7 * w) / 2 + 225;
    for (int i = 0; i <= 10; ++i) {
        DrawPageText(painter, font, QPoint(x, 228 + 16 * i + (16 - h) / 2),
                     TemperatureScaleLabel(i), white);
    }
}

}  // namespace

const TwoChannelPageTable kTemperaturePage{
    CpuTemp,  // and SysTemp
    kTemperatureInterval,
    kTemperatureTimer,
    true,   // upper limit lines
    false,  // no lower limit lines
    100.0,  // degrees Celsius at the top
    Columns,
    Read,
    ValueText,
    UpperText,
    LowerText,
    PaintScale,
};

// Example: 37.5 degrees gives 99.5, which is truncated to 99.
int Fahrenheit(double celsius) { return TruncToInt(celsius * 1.8 + 32); }

QString TemperatureScaleLabel(int i) {
    const int celsius = 100 - 10 * i;
    // i = 3 gives " 70/158"; i = 10 gives "  0/32", which is padded to 7 characters.
    return FormatC("%3d/%d", celsius, 212 - 18 * i).leftJustified(7, QLatin1Char(' '));
}

}  // namespace corvane
