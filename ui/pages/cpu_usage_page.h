// cpu_usage_page.h - page 4: the busy share of all processors once a second,
// as a text and a history chart with a percentage scale.
#ifndef CORVANE_UI_PAGES_CPU_USAGE_PAGE_H
#define CORVANE_UI_PAGES_CPU_USAGE_PAGE_H

#include "platform/cpu_usage.h"
#include "ui/pages/monitor_page.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QLabel;

namespace corvane {

class CHistoryChart;

inline constexpr int kCpuUsageTextId = 2009;

// "CPU Usage:%d%%" of a figure clamped to 100, or "CPU Usage:Not
// supported" when there is none.
QString CpuUsageText(std::optional<uint32_t> percent);

class CCpuUsagePage final : public CMonitorPage {
    Q_OBJECT
public:
    explicit CCpuUsagePage(PageHost* frame, std::string statPath = "/proc/stat");
    ~CCpuUsagePage() override;

    void Show() override;
    void Hide() override;
    // Samples whether shown or not, so the history has no gap; the text is
    // written only while it can be seen.
    void Poll() override;
    void PaintOnFrame(QPainter& painter) override;

    // Plots one figure (clamped to 100) as the newest sample.
    void Record(uint32_t percent);
    // The last poll found no figure: the text says so and nothing is plotted.
    void RecordUnavailable();

    bool Supported() const { return supported_; }
    QLabel* UsageText() const { return usageText_; }
    CHistoryChart* Chart() const { return chart_; }

private:
    void UpdateText();

    static constexpr int kSamplePeriod = 1;
    CpuUsageReader reader_;
    bool supported_;
    std::optional<uint32_t> last_;
    bool unavailable_ = false;
    bool textStale_ = true;
    CHistoryChart* chart_;
    QLabel* usageText_;
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_CPU_USAGE_PAGE_H
