/*
 * Draws a scrolling history of samples over red, black and blue bands split at the upper and lower
 * warning limits, with up to two draggable CLimitLine bars marking those limits. Limits come from
 * MonitorSettings through the chart's settings item, or are fixed for charts without one.
 * SetLimits, drags and SaveLimits write the limits back, and when a write is refused the chart
 * reloads what the store holds. ChartMapping turns values into plot rows, so SetRange must run
 * after construction. Each paint of the plot emits LimitLinesMoved before it draws.
 */
#include "ui/pages/history_chart.h"

#include "app/monitor_settings.h"
#include "platform/message_box.h"
#include "res/resource_paths.h"

#include <QCursor>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Fixed limits for charts with no settings item; a lower limit of -1 lies below a usage of 0.
constexpr double kCpuUsageUpperLimit = 100.0;
constexpr double kCpuUsageLowerLimit = -1.0;
// Two light rows, then two dark rows, as paintEvent draws them.
constexpr int kLineHeight = 4;

QCursor LimitLineCursor() {
    QPixmap picture(res::CursorPath(res::kLimitLineCursor));
    // The hotspot is the image's top-left; a picture that fails to load falls back to the vertical
    // resize cursor.
    return picture.isNull() ? QCursor(Qt::SizeVerCursor) : QCursor(picture, 0, 0);
}

// The plot area inside the sunken edge; it owns the limit lines so they are
// clipped to it, as child windows are clipped to their parent's client area.
class ChartPlot final : public QWidget {
public:
    ChartPlot(CHistoryChart* chart, const QRect& geometry) : QWidget(chart), chart_(chart) {
        setGeometry(geometry);
        // The bands cover every pixel, so nothing underneath needs painting.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // All drawing is done by the chart, so the bands, grid and history share its state.
        chart_->PaintPlot(painter);
    }

private:
    CHistoryChart* chart_;
};

}  // namespace

std::optional<int> ChartSettingItem(int chartId) {
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (kChannelChartIds[channel] == chartId) {
            return ChannelItem(channel);
        }
    }
    return std::nullopt;
}

void ShowLimitNotSaved(QWidget* near, const std::string& reason) {
    // One box for all charts; QPointer becomes null once the box is destroyed, so a new one can be
    // made.
    static QPointer<QMessageBox> box;
    const QString text =
        QStringLiteral("%1\nThe new limit was not saved; the limit in force stays.")
            .arg(QString::fromStdString(reason));
    ShowModelessWarning(box, text, QStringLiteral("LimitNotSaved"),
                        near ? near->window() : nullptr);
}

const char* CLimitLine::HintText(int id) {
    // Any id other than kUpperLineId gets the lower-limit text.
    return id == kUpperLineId ? "warning if current value over this line"
                              : "warning if current value under this line";
}

CLimitLine::CLimitLine(int y, int width, CHistoryChart* chart, QWidget* plot, int id)
    : QWidget(plot),
      id_(id),
      chart_(chart),
      plot_(plot),
      lightPen_(QColor(255, 255, 0), 1),
      darkPen_(QColor(128, 128, 0), 1) {
    // y is the bar's top row in plot coordinates.
    setGeometry(0, y, width, kLineHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The hint shows also while the main window is not the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setToolTip(QString::fromLatin1(HintText(id)));
    setCursor(LimitLineCursor());
    show();
}

void CLimitLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int right = width() - 1;
    painter.setPen(lightPen_);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 1, right, 1);
    painter.setPen(darkPen_);
    painter.drawLine(0, 2, right, 2);
    painter.drawLine(0, 3, right, 3);
}

void CLimitLine::mousePressEvent(QMouseEvent* event) {
    // Only a left press starts a new drag, which clears a refusal left by the previous drag.
    if (event->button() == Qt::LeftButton) {
        chart_->BeginDrag();
    }
    QWidget::mousePressEvent(event);
}

void CLimitLine::mouseMoveEvent(QMouseEvent* event) {
    // Qt grabs the pointer for the widget the button went down on, so moves
    // keep arriving while the pointer is off the 4-row bar.
    if (!(event->buttons() & Qt::LeftButton)) {
        return;
    }
    // The position is mapped into the plot, so DragLine gets a plot row rather than a row of the
    // 4-row bar.
    const QPoint inPlot = mapTo(plot_, event->position().toPoint());
    chart_->DragLine(id_, inPlot.y());
}

CHistoryChart::CHistoryChart(QWidget* parent, const QRect& geometry, int id, bool hasUpperLine,
                             bool hasLowerLine, MonitorSettings* settings)
    : QFrame(parent),
      id_(id),
      settings_(settings),
      settingItem_(ChartSettingItem(id)),
      redBrush_(QColor(255, 0, 0)),
      blueBrush_(QColor(0, 0, 255)),
      blackBrush_(QColor(0, 0, 0)),
      redPen_(QColor(255, 0, 0), 1),
      bluePen_(QColor(0, 0, 255), 1),
      greenPen_(QColor(0, 255, 0), 1),
      darkGreenPen_(QColor(0, 64, 0), 1) {
    hide();
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setGeometry(geometry);

    // Stored limits need both an item and a store; otherwise the item is reset, and SaveLimits
    // then stores nothing.
    if (settingItem_ && settings_ != nullptr) {
        upperLimit_ = settings_->ReadSetting(*settingItem_, kUpper);
        lowerLimit_ = settings_->ReadSetting(*settingItem_, kLower);
    } else {
        settingItem_.reset();
        upperLimit_ = kCpuUsageUpperLimit;
        lowerLimit_ = kCpuUsageLowerLimit;
    }

    // contentsRect excludes the sunken frame, so the plot and its mapping cover only the inside.
    const QRect plotRect = contentsRect();
    plotWidth_ = plotRect.width();
    mapping_.height = plotRect.height();
    plot_ = new ChartPlot(this, plotRect);
    if (hasUpperLine) {
        upperLine_ = new CLimitLine(0, plotWidth_, this, plot_, kUpperLineId);
    }
    if (hasLowerLine) {
        // The lower bar sits with its bottom row on the limit row, here the plot's last row.
        lowerLine_ = new CLimitLine(mapping_.height - 3, plotWidth_, this, plot_, kLowerLineId);
    }
}

CHistoryChart::~CHistoryChart() = default;

void CHistoryChart::SetRange(double lowerBound, double upperBound, double scale, int divisions) {
    mapping_.lowerBound = lowerBound;
    mapping_.upperBound = upperBound;
    mapping_.scale = scale;
    divisions_ = divisions;
    // Line positions depend on the mapping, so they are placed again after it changes.
    PlaceLines();
    RepaintPlot();
}

void CHistoryChart::AddSample(double value) {
    // Shifts every sample one slot older and drops the oldest; index 0 is always the newest, and
    // count_ stops at kHistorySize.
    std::move_backward(history_.begin(), history_.end() - 1, history_.end());
    history_[0] = value;
    count_ = std::min(count_ + 1, kHistorySize);
}

bool CHistoryChart::SetLimits(double upper, double lower) {
    if (upperLine_ != nullptr && lowerLine_ != nullptr) {
        // The rows are turned back into values only when they were moved, so limits that are
        // already far enough apart keep their exact values.
        const LimitRows rows = SeparateLimitRows(ValueToY(upper), ValueToY(lower));
        if (rows.moved) {
            upper = YToValue(rows.upper);
            lower = YToValue(rows.lower);
        }
    }
    upperLimit_ = upper;
    lowerLimit_ = lower;
    PlaceLines();
    RepaintPlot();
    return SaveLimits();
}

bool CHistoryChart::SaveLimits() {
    // A chart without a settings item has nothing to store, which counts as success.
    if (!settingItem_) {
        return true;
    }
    if (settings_->WriteLimits(*settingItem_, upperLimit_, lowerLimit_)) {
        return true;
    }
    // The evaluation goes on with what the store holds; show that.
    upperLimit_ = settings_->ReadSetting(*settingItem_, kUpper);
    lowerLimit_ = settings_->ReadSetting(*settingItem_, kLower);
    PlaceLines();
    RepaintPlot();
    return false;
}

void CHistoryChart::RepaintPlot() { plot_->update(); }

void CHistoryChart::PlaceLines() {
    // A limit far outside the range only needs its line out of sight.
    const int H = mapping_.height;
    auto place = [H](CLimitLine* line, int top) {
        // Tops are clamped between -8 and H + 4; for example, with H = 200 a top of -5000 becomes
        // -8, which is fully above the plot.
        line->move(0, std::clamp(top, -2 * kLineHeight, H + kLineHeight));
    };
    if (upperLine_ != nullptr) {
        place(upperLine_, ValueToY(upperLimit_));
    }
    if (lowerLine_ != nullptr) {
        // Minus 3 puts the lower bar's last row on the limit row.
        place(lowerLine_, ValueToY(lowerLimit_) - 3);
    }
}

void CHistoryChart::DragLine(int lineId, int y) {
    // After a refused save, moves are ignored until BeginDrag starts the next drag.
    if (dragRefused_) {
        return;
    }
    const bool bothLines = upperLine_ != nullptr && lowerLine_ != nullptr;
    const int H = mapping_.height;
    CLimitLine* line = nullptr;
    if (lineId == kUpperLineId && upperLine_ != nullptr) {
        // No row means the move is ignored, so the limit and the line stay where they were.
        const std::optional<int> row = UpperLineDragRow(y, H, bothLines, ValueToY(lowerLimit_));
        if (!row) {
            return;
        }
        upperLimit_ = YToValue(*row);
        line = upperLine_;
    } else if (lineId == kLowerLineId && lowerLine_ != nullptr) {
        const std::optional<int> row = LowerLineDragRow(y, H, bothLines, ValueToY(upperLimit_));
        if (!row) {
            return;
        }
        lowerLimit_ = YToValue(*row);
        line = lowerLine_;
    } else {
        return;
    }
    // The pointer holds the line by its third row.
    line->move(0, y - 2);
    RepaintPlot();
    // Every move is saved. On a refusal, SaveLimits has already moved the line back to the stored
    // limit, and the flag keeps the message to one per drag.
    if (!SaveLimits()) {
        dragRefused_ = true;
        ShowLimitNotSaved(this, settings_->Error());
    }
}

void CHistoryChart::FillBand(QPainter& painter, int fromRow, int toRow, const QBrush& brush) const {
    // Rows fromRow up to, not including, toRow; a band whose limit lies
    // outside the range is clipped away.
    const int H = mapping_.height;
    // For example, rows -10 to 50 with H = 200 fill rows 0 to 49.
    int top = std::clamp(std::min(fromRow, toRow), 0, H);
    int bottom = std::clamp(std::max(fromRow, toRow), 0, H);
    if (bottom > top) {
        painter.fillRect(QRect(0, top, plotWidth_, bottom - top), brush);
    }
}

void CHistoryChart::PaintPlot(QPainter& painter) {
    // Emitted before drawing, so listeners see the limits that this paint shows.
    emit LimitLinesMoved(upperLimit_, lowerLimit_, id_);
    const int W = plotWidth_;
    const int H = mapping_.height;
    const int upperRow = mapping_.RowOfUnits(mapping_.Units(upperLimit_));
    const int lowerRow = mapping_.RowOfUnits(mapping_.Units(lowerLimit_));
    // Truncation can leave the bottom of the range a row short of H; the
    // blue band takes that row so no stale pixels remain.
    const int bottomRow = std::max(mapping_.RowOfUnits(mapping_.Units(mapping_.lowerBound)), H);
    // Red fills from the top down to the upper limit, black runs between the limits, and blue
    // fills from the lower limit to the bottom.
    FillBand(painter, 0, upperRow, redBrush_);
    FillBand(painter, upperRow, lowerRow, blackBrush_);
    FillBand(painter, lowerRow, bottomRow, blueBrush_);

    if (divisions_ > 0) {
        // The step is truncated in scaled units; for example, bounds 0 to 100 with scale 1 and 4
        // divisions give a step of 25 and grid lines at 25, 50 and 75.
        const double step =
            std::trunc((mapping_.upperBound - mapping_.lowerBound) * mapping_.scale / divisions_);
        painter.setPen(darkGreenPen_);
        for (int i = 1; i < divisions_; ++i) {
            const int row = mapping_.RowOfUnits(
                ChartMapping::TruncUnits(mapping_.lowerBound * mapping_.scale + i * step));
            painter.drawLine(0, row, W - 1, row);
        }
    }

    int segments = 0;
    // The newest sample is drawn at x 0 and older ones to the right; a segment needs two samples,
    // so a count of 1 draws nothing, and i < W keeps x inside the plot.
    for (int i = 1; i < W && i < count_; ++i) {
        const double a = history_[i - 1];
        const double b = history_[i];
        if (SegmentDrawn(a, b, mapping_.lowerBound, mapping_.upperBound)) {
            segments_[segments++] = QLine(i - 1, ValueToY(a), i, ValueToY(b));
        }
    }
    if (segments > 0) {
        painter.setPen(greenPen_);
        // All segments go out in one call from the stored array.
        painter.drawLines(segments_.data(), segments);
    }
}

}  // namespace corvane
