// memory_usage_page.h - page 6: physical and swap memory, the bytes in use
// of each, and an isometric bar chart of the used shares.
#ifndef CORVANE_UI_PAGES_MEMORY_USAGE_PAGE_H
#define CORVANE_UI_PAGES_MEMORY_USAGE_PAGE_H

#include "platform/memory_status.h"
#include "ui/pages/monitor_page.h"

#include <QBrush>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <array>
#include <optional>
#include <string>

class QLabel;

namespace corvane {

class CPageCanvas;

// Used / total, 0 for a total of 0 (no swap).
double UsedShare(uint64_t total, uint64_t available);
// "Total physical memory is %s bytes   %.2f MB" and its swap twin.
QString PhysicalTotalText(uint64_t bytes);
QString SwapTotalText(uint64_t bytes);

// The fixed geometry of the bar chart in a canvas client area (L, T, R, B).
struct BarChartGeometry {
    std::array<QPoint, 6> p;  // frame corners P0..P5
    int fullHeight = 0;       // H
    int step = 0;             // k
    std::array<QRect, 2> labels;

    BarChartGeometry(const QRect& client, int charWidth, int charHeight);
    // Front and back top of a bar of `share`.
    int FrontTop(double share) const;
    int BackTop(double share) const;
    // The bar's faces (Q0..Q5) and the area a bar shrinking from `from` to
    // `to` leaves behind.
    QPolygon Bar(int bar, double share) const;
    QPolygon Shrink(int bar, double from, double to) const;
};

class CMemoryUsagePage final : public CMonitorPage {
    Q_OBJECT
public:
    explicit CMemoryUsagePage(PageHost* frame, std::string meminfoPath = "/proc/meminfo");
    ~CMemoryUsagePage() override;

    void Show() override;
    void Hide() override;
    // Timer 7, only while the page is on show: the texts and the chart are
    // touched only when the available figures changed.
    void Poll() override;
    void PaintOnFrame(QPainter& painter) override;
    void Draw(QPainter& painter, const QRect& client);

    const std::optional<MemoryStatus>& Status() const { return status_; }
    // Boxes: used bytes (physical), used MB (physical), used bytes (swap),
    // used MB (swap).
    QLabel* Box(int index) const { return boxes_[index]; }
    CPageCanvas* Canvas() const { return canvas_; }
    int ChartRepaints() const { return chartRepaints_; }

private:
    void WriteBoxes();

    MemoryStatusReader reader_;
    std::optional<MemoryStatus> status_;
    bool polled_ = false;
    std::array<QLabel*, 4> boxes_{};
    CPageCanvas* canvas_;
    int rowLeft_;
    std::optional<BarChartGeometry> geometry_;
    std::array<double, 2> drawnShares_{0.0, 0.0};
    int chartRepaints_ = 0;
    QBrush physicalBrush_{QColor(255, 0, 0)};
    QBrush swapBrush_{QColor(0, 0, 255)};
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_MEMORY_USAGE_PAGE_H
