// temperature_page.h - page 2: CPU and system temperature in degrees Celsius
// and Fahrenheit, and the temperature polling interval.
#ifndef CORVANE_UI_PAGES_TEMPERATURE_PAGE_H
#define CORVANE_UI_PAGES_TEMPERATURE_PAGE_H

#include "ui/pages/two_channel_page.h"

#include <QString>

namespace corvane {

// trunc(C x 1.8 + 32).
int Fahrenheit(double celsius);
// The scale label of grid line i (0 at the top, 100 degrees): "%3d/%d",
// padded to 7 characters.
QString TemperatureScaleLabel(int i);

extern const TwoChannelPageTable kTemperaturePage;

// Text boxes in order: CPU value, system value, CPU upper limit, system
// upper limit, CPU lower limit, system lower limit.
class CTemperaturePage final : public CTwoChannelPage {
public:
    explicit CTemperaturePage(PageHost* frame) : CTwoChannelPage(frame, kTemperaturePage) {}
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_TEMPERATURE_PAGE_H
