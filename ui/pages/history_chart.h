// history_chart.h - the scrolling history chart of the sensor and CPU usage
// pages, with its draggable warning-limit lines.
#ifndef CORVANE_UI_PAGES_HISTORY_CHART_H
#define CORVANE_UI_PAGES_HISTORY_CHART_H

#include "app/channels.h"
#include "ui/pages/chart_mapping.h"

#include <QBrush>
#include <QFrame>
#include <QLine>
#include <QPen>

#include <array>
#include <optional>
#include <string>

class QPainter;

namespace corvane {

class CHistoryChart;
class MonitorSettings;

inline constexpr int kUpperLineId = 3000;
inline constexpr int kLowerLineId = 3001;

// Chart ids: one chart per channel, in channel order, and the CPU usage chart.
inline constexpr std::array<int, kChannelCount> kChannelChartIds{2023, 2024, 2025, 2026, 2027,
                                                                 2028, 2030, 2031, 2042, 2043};
inline constexpr int kCpuUsageChartId = 2050;

constexpr int ChannelChartId(int channel) { return kChannelChartIds[channel]; }

// The settings item of a chart id (ChannelId + 3), or nothing for the CPU
// usage chart and unknown ids, whose limits are fixed and never stored.
std::optional<int> ChartSettingItem(int chartId);

// Tells the user that limits could not be saved; `reason` is the store's
// text, which names the file.  One window, reused while it is open, and
// modeless, so the polls and the alarms go on behind it.  For every place
// that writes limits (a dragged line, the setting page's Apply).
void ShowLimitNotSaved(QWidget* near, const std::string& reason);

// A 4-row bar across the plot that marks a warning limit; the user drags
// it with the left button.
class CLimitLine final : public QWidget {
public:
    CLimitLine(int y, int width, CHistoryChart* chart, QWidget* plot, int id);

    int Id() const { return id_; }
    static const char* HintText(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int id_;
    CHistoryChart* chart_;
    QWidget* plot_;
    QPen lightPen_;
    QPen darkPen_;
};

class CHistoryChart final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHistorySize = 500;

    // Creates the chart hidden at `geometry` in `parent` and loads its
    // limits; the owner sets the range right after and shows the chart.
    // `settings` may be null only for charts without a settings item.
    CHistoryChart(QWidget* parent, const QRect& geometry, int id, bool hasUpperLine,
                  bool hasLowerLine, MonitorSettings* settings);
    ~CHistoryChart() override;

    void SetRange(double lowerBound, double upperBound, double scale, int divisions);
    // Pushes a value as the newest; the caller asks for the repaint.
    void AddSample(double value);
    // Limits from outside: kept 20 rows apart on a chart with both lines,
    // then stored and persisted.  False when they could not be stored: the
    // chart then shows the limits in force again.
    bool SetLimits(double upper, double lower);
    // Stores both limits.  When the store refuses them, the chart takes the
    // limits in force back from it, so it never shows a limit the
    // evaluation does not use; the caller tells the user.
    bool SaveLimits();
    // Repaints the plot; the frame around it never changes.
    void RepaintPlot();

    int ValueToY(double value) const { return mapping_.ValueToY(value); }
    double YToValue(int row) const { return mapping_.YToValue(row); }

    int Id() const { return id_; }
    double UpperLimit() const { return upperLimit_; }
    double LowerLimit() const { return lowerLimit_; }
    int Count() const { return count_; }
    double Sample(int i) const { return history_[i]; }
    int PlotWidth() const { return plotWidth_; }
    int PlotHeight() const { return mapping_.height; }
    QWidget* Plot() const { return plot_; }
    CLimitLine* UpperLine() const { return upperLine_; }
    CLimitLine* LowerLine() const { return lowerLine_; }

    // Reports the limits (LimitLinesMoved), then draws the bands, the grid
    // and the history onto `painter`, whose origin is the plot's top-left.
    void PaintPlot(QPainter& painter);

    // A move of a limit line with the left button held, the pointer on row
    // `y` of the plot.  Ignored moves change nothing.
    void DragLine(int lineId, int y);
    // The left button went down on a limit line: a new drag begins.
    void BeginDrag() { dragRefused_ = false; }

signals:
    // Every paint of the plot, before it draws: the limits it shows.  The
    // page connects it to update its limit texts.
    void LimitLinesMoved(double upper, double lower, int chartId);

private:
    void PlaceLines();
    void FillBand(QPainter& painter, int fromRow, int toRow, const QBrush& brush) const;

    int id_;
    std::array<double, kHistorySize> history_{};
    int count_ = 0;
    ChartMapping mapping_;
    int divisions_ = 1;
    double upperLimit_ = 0.0;
    double lowerLimit_ = 0.0;
    MonitorSettings* settings_;
    std::optional<int> settingItem_;
    int plotWidth_ = 0;
    QBrush redBrush_;
    QBrush blueBrush_;
    QBrush blackBrush_;
    QPen redPen_;
    QPen bluePen_;
    QPen greenPen_;
    QPen darkGreenPen_;
    QWidget* plot_ = nullptr;
    CLimitLine* upperLine_ = nullptr;
    CLimitLine* lowerLine_ = nullptr;
    // Set when a drag could not be stored: its further moves are ignored, so
    // the user sees one message and the line stays at the limit in force.
    bool dragRefused_ = false;
    // Segments of one paint, kept so painting allocates nothing.
    std::array<QLine, kHistorySize> segments_{};
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_HISTORY_CHART_H
