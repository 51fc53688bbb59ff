// fan_speed_page.h - page 3: CPU and chassis fan speeds, and the fan
// polling interval.
#ifndef CORVANE_UI_PAGES_FAN_SPEED_PAGE_H
#define CORVANE_UI_PAGES_FAN_SPEED_PAGE_H

#include "monitor_page.h"
#include "sensor_page_parts.h"

#include <QString>

#include <array>
#include <memory>

class QLabel;

namespace corvane {

class CHistoryChart;

inline constexpr int kFanSpeedSliderId = 2040;
inline constexpr int kFanSpeedReadOutId = 2041;
inline constexpr int kCpuFanChartId = 2042;
inline constexpr int kChassisFanChartId = 2043;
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

class CFanSpeedPage final : public CMonitorPage {
public:
    explicit CFanSpeedPage(PageHost* frame);
    ~CFanSpeedPage() override;

    void Show() override;
    void Hide() override;
    void Poll() override;
    int OnNotify(int controlId, const NotifyHeader* header, long* result) override;
    void OnLimitLinesMoved(double upper, double lower, int chartId) override;
    void SetInterval(int seconds) override;
    void SetLimits(int chartIndex, double upper, double lower) override;
    void PaintOnFrame(QPainter& painter) override;

    // Text boxes in order: CPU fan value, chassis fan value, CPU fan upper
    // limit, chassis fan upper limit, CPU fan lower limit, chassis fan
    // lower limit.
    QLabel* Text(int box) const { return texts_[box]; }
    CHistoryChart* Chart(int index) const { return charts_[index]; }
    const IntervalRow& Interval() const { return *interval_; }

private:
    bool Visible(int index) const;

    std::unique_ptr<IntervalRow> interval_;
    std::array<CHistoryChart*, 2> charts_{};
    std::array<QLabel*, 6> texts_{};
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_FAN_SPEED_PAGE_H
