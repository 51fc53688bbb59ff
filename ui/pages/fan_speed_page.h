// fan_speed_page.h - page 3: CPU and chassis fan speeds, and the fan
// polling interval.
#ifndef CORVANE_UI_PAGES_FAN_SPEED_PAGE_H
#define CORVANE_UI_PAGES_FAN_SPEED_PAGE_H

#include "ui/pages/two_channel_page.h"

#include <QString>

namespace corvane {

inline constexpr int kFanNotDetected = -1;

// "CPU:4560 RPM", or "Chassis:Not be detected" for a reading of -1.
QString FanValueText(const char* name, int rpm);

// The page's layout from the page font's character width.
struct FanPageLayout {
    int chartWidth;   // r
    int rightColumn;  // R
    int scaleColumn;  // G
    explicit FanPageLayout(int w)
        : chartWidth((465 - 4 * w) / 2),
          rightColumn(26 + chartWidth + 4 * w + 4),
          scaleColumn(chartWidth + 28) {}
};

extern const TwoChannelPageTable kFanSpeedPage;

// Text boxes in order: CPU fan value, chassis fan value, CPU fan upper
// limit, chassis fan upper limit, CPU fan lower limit, chassis fan lower
// limit.
class CFanSpeedPage final : public CTwoChannelPage {
public:
    explicit CFanSpeedPage(PageHost* frame) : CTwoChannelPage(frame, kFanSpeedPage) {}
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_FAN_SPEED_PAGE_H
