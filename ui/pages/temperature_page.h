// temperature_page.h - page 2: CPU and system temperature in degrees Celsius
// and Fahrenheit, and the temperature polling interval.
#ifndef CORVANE_UI_PAGES_TEMPERATURE_PAGE_H
#define CORVANE_UI_PAGES_TEMPERATURE_PAGE_H

#include "monitor_page.h"
#include "sensor_page_parts.h"

#include <QString>

#include <array>
#include <memory>

class QLabel;

namespace corvane {

class CHistoryChart;

inline constexpr int kTemperatureSliderId = 2032;
inline constexpr int kTemperatureReadOutId = 2033;
inline constexpr int kCpuTempChartId = 2030;
inline constexpr int kSysTempChartId = 2031;

// trunc(C x 1.8 + 32).
int Fahrenheit(double celsius);
// The scale label of grid line i (0 at the top, 100 degrees): "%3d/%d",
// padded to 7 characters.
QString TemperatureScaleLabel(int i);

class CTemperaturePage final : public CMonitorPage {
public:
    explicit CTemperaturePage(PageHost* frame);
    ~CTemperaturePage() override;

    void Show() override;
    void Hide() override;
    void Poll() override;
    int OnNotify(int controlId, const NotifyHeader* header, long* result) override;
    void OnLimitLinesMoved(double upper, double lower, int chartId) override;
    void SetInterval(int seconds) override;
    void SetLimits(int chartIndex, double upper, double lower) override;
    void PaintOnFrame(QPainter& painter) override;

    // Text boxes in order: CPU value, system value, CPU upper limit, system
    // upper limit, CPU lower limit, system lower limit.
    QLabel* Text(int box) const { return texts_[box]; }
    CHistoryChart* Chart(int index) const { return charts_[index]; }
    const IntervalRow& Interval() const { return *interval_; }

private:
    bool Visible(int index) const;

    std::array<CHistoryChart*, 2> charts_{};
    std::unique_ptr<IntervalRow> interval_;
    std::array<QLabel*, 6> texts_{};
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_TEMPERATURE_PAGE_H
