/*
 * Keeps the memory usage page's figures, its four text boxes and its bar chart in step with what
 * the reader reports. Show and Poll fill status_ from reader_, and WriteBoxes turns it into used
 * bytes and megabytes. PaintOnFrame draws the totals, captions and colour squares onto the frame.
 * Draw paints the chart on the canvas: it builds BarChartGeometry on its first paint, redraws the
 * backdrop under bars that shrank, then draws the frame and bars. drawnShares_ holds the shares
 * now on screen, so Poll and Draw know which pixels are stale.
 */
#include "ui/pages/memory_usage_page.h"

#include "ui/pages/disk_usage_page.h"
#include "ui/pages/page_canvas.h"
#include "ui/pages/sensor_page_parts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QRegion>

#include <utility>

namespace corvane {

namespace {

constexpr int kPhysicalRowY = 145;
constexpr int kSwapRowY = 197;
const QRect kCanvasGeometry(29, 223, 464, 187);
const QColor kBlack(0, 0, 0);
constexpr double kMegabyte = 1048576.0;

// The grouped byte count fills the %s and the megabytes the %.2f: 8589934592 bytes gives
// "8,589,934,592" and "8192.00".
QString TotalText(const char* format, uint64_t bytes) {
    return FormatC(format, FormatGrouped(static_cast<double>(bytes)).toLatin1().constData(),
                   static_cast<double>(bytes) / kMegabyte);
}

// Truncates toward zero, so bar heights round down: a fullHeight of 153 at share 0.5 gives 76.
int Trunc(double value) { return static_cast<int>(value); }

}  // namespace

double UsedShare(uint64_t total, uint64_t available) {
    if (total == 0) {
        return 0.0;
    }
    // Clamping available to total keeps the unsigned subtraction from wrapping: total 8000 and
    // available 2000 give 0.75, and available 9000 gives 0.
    return static_cast<double>(total - std::min(available, total)) / static_cast<double>(total);
}

QString PhysicalTotalText(uint64_t bytes) {
    return TotalText("Total physical memory is %s bytes   %.2f MB", bytes);
}

QString SwapTotalText(uint64_t bytes) {
    return TotalText("Maximum swap memory is %s bytes   %.2f MB", bytes);
}

// The wall P0-P3 and the floor P2-P5 are drawn with a depth of 10 pixels right and 10 up.
// fullHeight is the client height less 30, and step splits the floor, less 40 pixels, into thirds.
// For a 460 x 183 client at (0, 0), fullHeight is 153 and step is 130, so the front edges of the
// bars lie at x 140 and 270. Each label is 7 characters wide and ends 2 pixels above the back
// floor line.
BarChartGeometry::BarChartGeometry(const QRect& client, int cw, int ch) {
    const int l = client.left();
    const int t = client.top();
    const int r = client.left() + client.width();
    const int b = client.top() + client.height();
    p = {QPoint(l + 10, t + 20), QPoint(l + 20, t + 10), QPoint(l + 20, b - 20),
         QPoint(l + 10, b - 10), QPoint(r - 20, b - 10), QPoint(r - 10, b - 20)};
    fullHeight = p[3].y() - p[0].y();
    step = (p[4].x() - p[3].x() - 40) / 3;
    for (int bar = 0; bar < 2; ++bar) {
        const int left = p[1].x() + step + 25 + step * bar;
        labels[bar] = QRect(QPoint(left, p[2].y() - ch - 2), QPoint(left + 7 * cw, p[2].y() - 2));
    }
}

// Share 0 gives the front floor line; share 1 gives P0's height.
int BarChartGeometry::FrontTop(double share) const { return p[3].y() - Trunc(fullHeight * share); }

// The back edge starts 10 pixels higher, on the back floor line P2.
int BarChartGeometry::BackTop(double share) const { return p[2].y() - Trunc(fullHeight * share); }

QPolygon BarChartGeometry::Bar(int bar, double share) const {
    const int shift = step * bar;
    const int front = p[3].x() + step + shift;
    const int back = p[1].x() + step + shift;
    const int yf = FrontTop(share);
    const int yb = BackTop(share);
    // Q0-Q1 is the bar's front-left edge, Q2-Q3 its back top edge and Q4-Q5 its floor corners; the
    // bar is 20 pixels wide and 10 deep.
    return QPolygon({QPoint(front, p[3].y()), QPoint(front, yf), QPoint(back, yb),
                     QPoint(back + 20, yb), QPoint(back + 20, p[2].y()),
                     QPoint(front + 20, p[3].y())});
}

QPolygon BarChartGeometry::Shrink(int bar, double from, double to) const {
    const int shift = step * bar;
    const int front = p[3].x() + step + shift;
    const int back = p[1].x() + step + shift;
    // Only the bounding box of this polygon counts: RestoreBackground repaints that box, widened
    // by 10 pixels.
    return QPolygon({QPoint(front, FrontTop(to)), QPoint(front, FrontTop(from)),
                     QPoint(back, BackTop(from)), QPoint(back + 20, BackTop(from)),
                     QPoint(back, BackTop(to)), QPoint(back + 20, BackTop(to))});
}

CMemoryUsagePage::CMemoryUsagePage(PageHost* frame, std::string meminfoPath)
    : CMonitorPage(frame), reader_(std::move(meminfoPath)) {
    frame->SetTimer(kMemoryUsageTimer, 300);
    const int w = frame->FixedCharWidth();
    // Centres 11 characters in a 201-pixel span from x 24: a character width of 8 gives 24 + 56 =
    // 80.
    rowLeft_ = 24 + (201 - 11 * w) / 2;
    const int a = rowLeft_;
    QWidget* parent = frame->ClientArea();
    const QRect geometry[4] = {
        QRect(a + 4 * w + 24, kPhysicalRowY, 150, 20),
        QRect(a + 9 * w + 201, kPhysicalRowY, 70, 20),
        QRect(a + 4 * w + 24, kSwapRowY, 150, 20),
        QRect(a + 9 * w + 201, kSwapRowY, 70, 20),
    };
    const char* names[4] = {"physicalUsedBytes", "physicalUsedMB", "swapUsedBytes", "swapUsedMB"};
    for (int i = 0; i < 4; ++i) {
        boxes_[i] = CreatePageTextBox(parent, geometry[i], frame->FixedFont(), false);
        boxes_[i]->setObjectName(QString::fromLatin1(names[i]));
    }
    // The canvas is a child of the client area. Its draw callback captures this page.
    canvas_ =
        new CPageCanvas(parent, kCanvasGeometry, kPageCanvasId,
                        [this](QPainter& painter, const QRect& client) { Draw(painter, client); });
    canvas_->setObjectName(QStringLiteral("memoryCanvas"));
}

CMemoryUsagePage::~CMemoryUsagePage() = default;

void CMemoryUsagePage::Show() {
    for (QLabel* box : boxes_) {
        box->show();
    }
    canvas_->show();
    // The figures may be old: the page is polled only while on show.
    status_ = reader_.Read();
    polled_ = true;
    WriteBoxes();
    canvas_->update();
}

void CMemoryUsagePage::Hide() {
    for (QLabel* box : boxes_) {
        box->hide();
    }
    canvas_->hide();
}

void CMemoryUsagePage::Poll() {
    const std::optional<MemoryStatus> previous = status_;
    status_ = reader_.Read();
    // Skips when both reads failed, or when both succeeded with the same available figures. Totals
    // alone are not compared. Before the first read, the poll always goes through.
    if (polled_ && previous.has_value() == status_.has_value() &&
        (!status_ || (previous->availPhys == status_->availPhys &&
                      previous->availPageFile == status_->availPageFile))) {
        return;
    }
    polled_ = true;
    WriteBoxes();
    ++chartRepaints_;
    // There is no geometry until the canvas has painted once. A status that appears or vanishes
    // changes the whole chart.
    if (!geometry_ || !previous || !status_) {
        canvas_->update();
        return;
    }
    // Only the bars whose share changed, with their labels: the frame
    // around them stays as it is.
    const std::array<double, 2> before{UsedShare(previous->totalPhys, previous->availPhys),
                                       UsedShare(previous->totalPageFile, previous->availPageFile)};
    const std::array<double, 2> after{UsedShare(status_->totalPhys, status_->availPhys),
                                      UsedShare(status_->totalPageFile, status_->availPageFile)};
    for (int bar = 0; bar < 2; ++bar) {
        // Also repaints a bar whose figures held steady while the share on screen differs from
        // them.
        if (before[bar] != after[bar] || drawnShares_[bar] != after[bar]) {
            // Covers the bar at its taller share, the bar as it is drawn now and its label, so a
            // bar that grows or shrinks is wholly redrawn.
            const QRect area = geometry_->Bar(bar, std::max(before[bar], after[bar]))
                                   .boundingRect()
                                   .united(geometry_->Bar(bar, drawnShares_[bar]).boundingRect())
                                   .united(geometry_->labels[bar]);
            canvas_->UpdateClient(area.adjusted(-11, -11, 11, 11));
        }
    }
}

void CMemoryUsagePage::WriteBoxes() {
    if (!status_) {
        for (QLabel* box : boxes_) {
            box->setText(QStringLiteral("Not available"));
        }
        return;
    }
    // 536870912 used bytes show as "536,870,912" and "512.00".
    const double usedPhys = static_cast<double>(status_->totalPhys - status_->availPhys);
    const double usedSwap = static_cast<double>(status_->totalPageFile - status_->availPageFile);
    boxes_[0]->setText(FormatGrouped(usedPhys));
    boxes_[1]->setText(FormatC("%.2f", usedPhys / kMegabyte));
    boxes_[2]->setText(FormatGrouped(usedSwap));
    boxes_[3]->setText(FormatC("%.2f", usedSwap / kMegabyte));
}

void CMemoryUsagePage::PaintOnFrame(QPainter& painter) {
    const QFont& font = frame_->FixedFont();
    const int cw = frame_->FixedCharWidth();
    const int ch = frame_->FixedCharHeight();
    if (status_) {
        const QString texts[2] = {PhysicalTotalText(status_->totalPhys),
                                  SwapTotalText(status_->totalPageFile)};
        const int rows[2] = {128, 180};
        for (int i = 0; i < 2; ++i) {
            const int n = static_cast<int>(texts[i].size());
            // Centred in the 474-pixel span from x 24: 48 characters at width 8 start at 24 + 45 +
            // 2 = 71.
            DrawPageText(painter, font, QPoint(24 + (474 - n * cw) / 2 + 2, rows[i]), texts[i],
                         kBlack);
        }
    }
    const int a = rowLeft_;
    // Centres the captions on the 20-pixel rows at 145 and 197.
    for (int y : {155 - ch / 2, 207 - ch / 2}) {
        DrawPageText(painter, font, QPoint(a + 22, y), QStringLiteral("Used"), kBlack);
        DrawPageText(painter, font, QPoint(a + 4 * cw + 176, y), QStringLiteral("bytes"), kBlack);
        DrawPageText(painter, font, QPoint(a + 9 * cw + 273, y), QStringLiteral("MB"), kBlack);
    }
    painter.save();
    painter.setPen(QPen(kBlack, 1));
    painter.setBrush(physicalBrush_);
    painter.drawRect(a, kPhysicalRowY, 19, 19);
    painter.setBrush(swapBrush_);
    painter.drawRect(a, kSwapRowY, 19, 19);
    painter.restore();
}

void CMemoryUsagePage::Draw(QPainter& painter, const QRect& client) {
    const QFontMetrics metrics(painter.font());
    const QSize eight = metrics.size(Qt::TextSingleLine, QStringLiteral("8"));
    // The geometry is built once, from the canvas font's "8" and the first client rectangle. Later
    // sizes are not applied.
    if (!geometry_) {
        geometry_.emplace(client, eight.width(), eight.height());
    }
    const BarChartGeometry& g = *geometry_;
    std::array<double, 2> shares{0.0, 0.0};
    if (status_) {
        shares = {UsedShare(status_->totalPhys, status_->availPhys),
                  UsedShare(status_->totalPageFile, status_->availPageFile)};
    }
    for (int bar = 0; bar < 2; ++bar) {
        // A shrinking bar leaves pixels above its new top that the chart frame does not cover, so
        // the backdrop is restored there.
        if (drawnShares_[bar] > shares[bar]) {
            canvas_->RestoreBackground(painter,
                                       QRegion(g.Shrink(bar, drawnShares_[bar], shares[bar])));
        }
        // The label's text changes with the share, so its old digits are wiped each time.
        canvas_->RestoreBackground(painter, QRegion(g.labels[bar]));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kBlack, 1));
    painter.setBrush(QColor(192, 192, 192));
    painter.drawPolygon(QPolygon({g.p[0], g.p[1], g.p[2], g.p[3]}));
    painter.drawPolygon(QPolygon({g.p[2], g.p[3], g.p[4], g.p[5]}));
    painter.drawPolyline(QPolygon({g.p[0], g.p[1], g.p[2], g.p[3], g.p[4], g.p[5], g.p[2]}));
    painter.drawLine(g.p[0], g.p[3]);
    painter.setBackgroundMode(Qt::TransparentMode);
    // Recorded before the status check, so a chart left empty counts as bars of 0.
    drawnShares_ = shares;
    if (!status_) {
        // Nothing was measured: an empty chart, not bars and labels of 0 %.
        painter.restore();
        return;
    }
    const QBrush* brushes[2] = {&physicalBrush_, &swapBrush_};
    for (int bar = 0; bar < 2; ++bar) {
        const QPolygon q = g.Bar(bar, shares[bar]);
        const int shift = g.step * bar;
        // The front face's top-right corner is not in Q. It closes the outlines of the front and
        // top faces.
        const QPoint q6(g.p[3].x() + g.step + shift + 20, g.FrontTop(shares[bar]));
        painter.setPen(Qt::NoPen);
        painter.setBrush(*brushes[bar]);
        painter.drawPolygon(q, Qt::OddEvenFill);
        painter.setPen(QPen(kBlack, 1));
        // Outlines the top face, the right side face and the front face without stroking the
        // hidden back edges.
        painter.drawPolyline(
            QPolygon({q[3], q[4], q[5], q6, q[3], q[2], q[1], q6, q[5], q[0], q[1]}));
        // Black on the dark page backdrop would be lost: the share sits on
        // a light tag the colour of the chart's floor.
        painter.fillRect(g.labels[bar], QColor(192, 192, 192));
        // The text's baseline sits one ascent below the label's top.
        painter.drawText(g.labels[bar].topLeft() + QPoint(0, metrics.ascent()),
                         FormatC("%.2f%%", shares[bar] * 100));
    }
    painter.restore();
}

}  // namespace corvane
