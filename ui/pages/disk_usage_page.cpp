/*
 * Drives the disk usage page. The mount table is read through a change-watching file and filtered
 * to fixed drives, and each drive's size is queried. The chosen drive's used and free figures go
 * into two fixed-width boxes, where they slide one column per poll; its capacity, labels and
 * colour keys are painted on the frame. The canvas draws a flat 3D pie as two stacked ellipses,
 * each with a used wedge. Drives that stay in the table keep their figures and slides across
 * rebuilds, and the selection follows the mount point.
 */
#include "ui/pages/disk_usage_page.h"

#include "ui/controls/skin.h"
#include "ui/pages/page_canvas.h"
#include "ui/pages/sensor_page_parts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvane {

namespace {

// These are client-area pixels. The used and free rows are 24 pixels apart, and the "bytes" labels
// sit at boxLeft_ + 182, just past the 180-pixel boxes.
constexpr int kListX = 221;
constexpr int kListY = 123;
constexpr int kListWidth = 80;
constexpr int kUsedY = 173;
constexpr int kFreeY = 197;
constexpr int kBoxWidth = 180;
const QRect kCanvasGeometry(29, 223, 464, 187);
const QColor kBlack(0, 0, 0);

double Total(const DriveSize& size) { return static_cast<double>(size.totalBytes); }
double Free(const DriveSize& size) { return static_cast<double>(size.totalFreeBytes); }
// Clamped at zero when the free figure exceeds the total.
double Used(const DriveSize& size) { return std::max(0.0, Total(size) - Free(size)); }

// Gives the angle on the ellipse's own parameter. The offsets are scaled by the half-axes and y is
// negated because screen y grows downward, so the top point of the ellipse gives atan2(1, 0) = 90
// degrees.
double QtAngle(const QRectF& ellipse, QPointF point) {
    const QPointF centre = ellipse.center();
    const double u = (point.x() - centre.x()) / (ellipse.width() / 2);
    const double v = -(point.y() - centre.y()) / (ellipse.height() / 2);
    return std::atan2(v, u) * 180.0 / M_PI;
}

// The caller sets the pen. An Empty section draws nothing, a Full one fills the whole ellipse, and
// a Wedge draws a closed path from the centre along the arc.
void FillSection(QPainter& painter, const PieSection& section, const QBrush& brush) {
    if (section.kind == PieSection::Empty) {
        return;
    }
    painter.setBrush(brush);
    if (section.kind == PieSection::Full) {
        painter.drawEllipse(section.ellipse);
        return;
    }
    QPainterPath path;
    path.moveTo(section.ellipse.center());
    path.arcTo(section.ellipse, section.startDegrees, section.spanDegrees);
    path.closeSubpath();
    painter.drawPath(path);
}

}  // namespace

DriveSlots StartSlots(int width) {
    DriveSlots start;
    start.width = width;
    // Both slots start centred: a width of 13 gives (23 - 13) / 2 = 5, and a width over 23 gives
    // 0.
    start.usedOffset = start.freeOffset = std::max(0, (kSlotField - width) / 2);
    return start;
}

void StepSlots(DriveSlots& s) {
    if (s.width >= kSlotField - 1) {
        return;
    }
    // The two offsets move in step and in opposite directions. With width 13 and a start of 5,
    // five steps take used to 0 and free to 10, where 10 + 13 = 23, so both checks turn the
    // direction at the same step.
    if (s.direction == 0) {
        if (--s.usedOffset == 0) {
            s.direction = 1;
        }
        if (++s.freeOffset + s.width == kSlotField) {
            s.direction = 1;
        }
    } else {
        if (++s.usedOffset + s.width == kSlotField) {
            s.direction = 0;
        }
        if (--s.freeOffset == 0) {
            s.direction = 0;
        }
    }
}

QString SlotText(const QString& figure, int width, int offset) {
    QString text(kSlotField, QLatin1Char(' '));
    const int length = std::min<int>(static_cast<int>(figure.size()), kSlotField);
    // The figure is centred in its slot, then clamped into the field. For example, "1,234" in a
    // slot of width 13 at offset 5 starts at column 5 + 4 = 9. A figure over 23 characters is cut.
    int column = offset + (width - length) / 2;
    column = std::clamp(column, 0, kSlotField - length);
    text.replace(column, length, figure.left(length));
    return text;
}

QString FieldFigure(double bytes) {
    QString text = FormatGrouped(bytes);
    if (text.size() > kSlotField) {
        text = FormatC("%.3e", bytes);
    }
    return text;
}

QString CapacityText(double totalBytes) {
    return FormatC("Total capacity is %s bytes", FormatGrouped(totalBytes).toLatin1().constData());
}

PieSection MakePieSection(const QRect& box, QPoint first, QPoint second, bool halfOrMore) {
    PieSection section;
    // The box's right and bottom edges lie outside, as for any filled shape.
    section.ellipse = QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1);
    // The radials coincide only when the truncated dy is 0, that is for an empty or a full drive,
    // so halfOrMore decides between those two cases.
    if (first == second) {
        section.kind = halfOrMore ? PieSection::Full : PieSection::Empty;
        return section;
    }
    section.kind = PieSection::Wedge;
    section.startDegrees = QtAngle(section.ellipse, first);
    double span = QtAngle(section.ellipse, second) - section.startDegrees;
    // Folds the span into (0, 360]. With start 179 and end -179, the span of -358 becomes 2, a
    // thin wedge around nine o'clock.
    while (span <= 0.0) {
        span += 360.0;
    }
    section.spanDegrees = span;
    return section;
}

// The side ellipse sits 10 pixels below the top one. t is half the used angle: half used gives t =
// pi/2, dx = 0 and dy = 30, so the radials point straight up and down. A full drive gives dx = -75
// and dy = 0.
DiskPie MakeDiskPie(double total, double used, int cx, int cy) {
    DiskPie pie;
    const QRect side(QPoint(cx - 70, cy - 20), QPoint(cx + 80, cy + 40));
    const QRect top(QPoint(cx - 70, cy - 30), QPoint(cx + 80, cy + 30));
    pie.side = QRectF(side.left(), side.top(), side.width() - 1, side.height() - 1);
    pie.top = QRectF(top.left(), top.top(), top.width() - 1, top.height() - 1);
    // A zero total keeps only the two plain free-space ellipses.
    if (total <= 0.0) {
        return pie;
    }
    pie.hasWedge = true;
    const double t = used * 3.14159 / total;
    // The offsets are truncated, not the points: cy - 0.00008 would land a
    // pixel above cy + 0.00008, and a full drive would show a blue sliver
    // instead of the whole red pie.  Truncated offsets also keep the two
    // radials mirror images of each other.
    const int dx = static_cast<int>(std::cos(t) * 75);
    const int dy = static_cast<int>(std::sin(t) * 30);
    const bool half = used >= total / 2;
    pie.sideWedge =
        MakePieSection(side, QPoint(cx + 5 - dx, cy - dy), QPoint(cx + 5 - dx, cy + dy), half);
    pie.topWedge = MakePieSection(top, QPoint(cx - dx, cy - dy), QPoint(cx - dx, cy + dy), half);
    return pie;
}

// Exact double comparison is enough because the angles come from integer radial points, so equal
// points give equal angles.
bool SamePie(const DiskPie& a, const DiskPie& b) {
    auto same = [](const PieSection& x, const PieSection& y) {
        return x.kind == y.kind && x.ellipse == y.ellipse && x.startDegrees == y.startDegrees &&
               x.spanDegrees == y.spanDegrees;
    };
    return a.side == b.side && a.top == b.top && a.hasWedge == b.hasWedge &&
           same(a.sideWedge, b.sideWedge) && same(a.topWedge, b.topWedge);
}

// sources_ is declared before mountTable_, so it has already been moved in when mountTable_ reads
// its path from it.
CDiskUsagePage::CDiskUsagePage(PageHost* frame, DriveSources sources)
    : CMonitorPage(frame), sources_(std::move(sources)), mountTable_(sources_.mountTable, true) {
    frame->SetTimer(kDiskUsageTimer, 300);
    QWidget* parent = frame->ClientArea();
    const QFont& font = frame->FixedFont();

    driveList_ = new QComboBox(parent);
    StyleControl(driveList_);
    driveList_->hide();
    driveList_->setObjectName(QStringLiteral("driveList"));
    driveList_->setGeometry(kListX, kListY, kListWidth, 20);
    driveList_->setEditable(false);
    driveList_->setFont(font);
    driveList_->setMaxVisibleItems(4);
    // Mount points are longer than drive letters: the open list may be
    // wider than its field, and what does not fit is elided, never cut.
    driveList_->view()->setTextElideMode(Qt::ElideMiddle);
    driveList_->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);

    // The box column starts 24 fixed-width characters plus 44 pixels in, and PaintOnFrame places
    // the labels and colour keys relative to it.
    boxLeft_ = 24 * frame->FixedCharWidth() + 44;
    usedBox_ = CreatePageTextBox(parent, QRect(boxLeft_, kUsedY, kBoxWidth, 20), font, false);
    usedBox_->setObjectName(QStringLiteral("diskUsedBox"));
    freeBox_ = CreatePageTextBox(parent, QRect(boxLeft_, kFreeY, kBoxWidth, 20), font, false);
    freeBox_->setObjectName(QStringLiteral("diskFreeBox"));
    canvas_ =
        new CPageCanvas(parent, kCanvasGeometry, kPageCanvasId,
                        [this](QPainter& painter, const QRect& client) { Draw(painter, client); });
    canvas_->setObjectName(QStringLiteral("diskCanvas"));

    // This runs before the signal is connected, and FillList also blocks signals, so the first
    // fill never reaches OnSelectionChanged.
    RefreshDrives(true);
    connect(driveList_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CDiskUsagePage::OnSelectionChanged);
}

CDiskUsagePage::~CDiskUsagePage() = default;

// Two checks avoid needless work: first the file's change hint, then a comparison with the last
// text read; force skips both. A table that cannot be read counts as empty, so every drive drops
// out of the list.
void CDiskUsagePage::RefreshDrives(bool force) {
    if (!force && !mountTable_.MayHaveChanged()) {
        return;
    }
    std::optional<std::string> table = mountTable_.Read();
    if (!table) {
        table = std::string();
    }
    if (!force && *table == lastTable_) {
        return;
    }
    lastTable_ = std::move(*table);
    // The choice is remembered by mount point because positions shift when the list is rebuilt.
    // The guard covers an empty list.
    const std::string chosen =
        selected_ < static_cast<int>(drives_.size()) ? drives_[selected_].mountPoint : "";
    std::vector<Drive> drives;
    for (MountEntry& mount : FixedDrives(ParseMountTable(lastTable_), sources_.sysRoot)) {
        // A drive that stays keeps its figures and its slots.
        auto same = std::find_if(drives_.begin(), drives_.end(), [&](const Drive& drive) {
            return drive.mountPoint == mount.mountPoint;
        });
        drives.push_back(same != drives_.end() ? std::move(*same)
                                               : Drive{std::move(mount.mountPoint), {}, {}});
    }
    drives_ = std::move(drives);
    // Falls back to the first drive when the chosen one is gone.
    selected_ = 0;
    for (int i = 0; i < static_cast<int>(drives_.size()); ++i) {
        if (drives_[i].mountPoint == chosen) {
            selected_ = i;
        }
    }
    QueryAll();
    FillList();
}

// A drive's slots restart only when its capacity text changes length, so its figures keep sliding
// from poll to poll.
void CDiskUsagePage::QueryAll() {
    for (Drive& drive : drives_) {
        // A failed query keeps the last figures.
        if (std::optional<DriveSize> size = QueryDriveSize(drive.mountPoint)) {
            drive.size = *size;
        }
        const int width = static_cast<int>(FieldFigure(Total(drive.size)).size());
        if (width != drive.slide.width) {
            drive.slide = StartSlots(width);
        }
    }
}

void CDiskUsagePage::FillList() {
    // The blocker keeps clear and setCurrentIndex from calling OnSelectionChanged while the list
    // is rebuilt.
    const QSignalBlocker block(driveList_);
    driveList_->clear();
    const QFontMetrics metrics(driveList_->font());
    // The field shows what fits beside the arrow; the full name is the
    // item's tooltip and the open list's text.
    const int room = kListWidth - 24;
    for (const Drive& drive : drives_) {
        const QString name = QString::fromStdString(drive.mountPoint);
        driveList_->addItem(metrics.elidedText(name, Qt::ElideMiddle, room), name);
        driveList_->setItemData(driveList_->count() - 1, name, Qt::ToolTipRole);
    }
    driveList_->setCurrentIndex(drives_.empty() ? -1 : selected_);
    driveList_->setToolTip(drives_.empty() ? QString()
                                           : QString::fromStdString(drives_[selected_].mountPoint));
}

void CDiskUsagePage::Show() {
    // RefreshDrives queries sizes only when it rebuilds the list, so QueryAll runs again to show
    // fresh figures at once.
    RefreshDrives(false);
    QueryAll();
    driveList_->show();
    usedBox_->show();
    freeBox_->show();
    canvas_->show();
    WriteBoxes();
}

void CDiskUsagePage::Hide() {
    driveList_->hide();
    usedBox_->hide();
    freeBox_->hide();
    canvas_->hide();
}

void CDiskUsagePage::Poll() {
    // The count, chosen mount point and size are captured before the refresh. A new list or a new
    // choice repaints the labels and the whole canvas, while a mere size change repaints at most
    // the pie.
    const size_t before = drives_.size();
    const std::string chosen = drives_.empty() ? "" : drives_[selected_].mountPoint;
    const DriveSize previous = drives_.empty() ? DriveSize{} : drives_[selected_].size;
    RefreshDrives(false);
    QueryAll();
    if (drives_.size() != before || (!drives_.empty() && drives_[selected_].mountPoint != chosen)) {
        frame_->InvalidateClient(QRect(20, 60, 480, 366));
        RepaintPie(false);
    } else if (!drives_.empty() && !SamePie(MakeDiskPie(Total(previous), Used(previous), 0, 0),
                                            MakeDiskPie(Total(drives_[selected_].size),
                                                        Used(drives_[selected_].size), 0, 0))) {
        // The same drive: only the pie itself changes, not the canvas
        // around it.
        RepaintPie(true);
    }
    // The boxes are written before the step, so each poll shows the slots where the previous poll
    // left them.
    WriteBoxes();
    if (!drives_.empty()) {
        StepSlots(drives_[selected_].slide);
    }
}

void CDiskUsagePage::WriteBoxes() {
    if (drives_.empty()) {
        usedBox_->clear();
        freeBox_->clear();
        return;
    }
    const Drive& drive = drives_[selected_];
    // Blanks that are not trimmed, so the slot keeps its place in the box.
    auto show = [](QLabel* box, QString text) {
        // Blanks become no-break spaces so the label keeps them, and the text is set only when it
        // differs.
        text.replace(QLatin1Char(' '), QChar(0x00A0));
        if (box->text() != text) {
            box->setText(text);
        }
    };
    show(usedBox_,
         SlotText(FieldFigure(Used(drive.size)), drive.slide.width, drive.slide.usedOffset));
    show(freeBox_,
         SlotText(FieldFigure(Free(drive.size)), drive.slide.width, drive.slide.freeOffset));
}

void CDiskUsagePage::RepaintPie(bool pieOnly) {
    ++pieRepaints_;
    if (!pieOnly) {
        canvas_->update();
        return;
    }
    // The pie's two ellipses do not depend on the sizes, so zeros give its box. The box is widened
    // by 2 pixels for the outline.
    const QSize client = canvas_->contentsRect().size();
    const DiskPie pie = MakeDiskPie(0, 0, client.width() / 2, client.height() / 2);
    canvas_->UpdateClient(pie.top.united(pie.side).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void CDiskUsagePage::OnSelectionChanged(int index) {
    if (index < 0 || index >= static_cast<int>(drives_.size())) {
        return;
    }
    selected_ = index;
    driveList_->setToolTip(QString::fromStdString(drives_[selected_].mountPoint));
    WriteBoxes();
    // The whole frame is invalidated because the capacity text and the labels change with the
    // drive.
    frame_->InvalidateClient(QRect(0, 0, 640, 480));
    RepaintPie(false);
}

void CDiskUsagePage::PaintOnFrame(QPainter& painter) {
    if (drives_.empty()) {
        return;
    }
    const QFont& font = frame_->FixedFont();
    const int cw = frame_->FixedCharWidth();
    const int ch = frame_->FixedCharHeight();
    const int c = boxLeft_;
    const QString capacity = CapacityText(Total(drives_[selected_].size));
    const int n = static_cast<int>(capacity.size());
    // The capacity is centred in the 474-pixel band that starts at x 24. For example, 40
    // characters of 8 pixels start at 24 + 77 + 2 = 103.
    DrawPageText(painter, font, QPoint(24 + (474 - n * cw) / 2 + 2, 153), capacity, kBlack);
    // Both labels end 2 pixels left of the boxes: "Disk space used" is 15 characters and "Disk
    // space available" is 20.
    const int a = c - 2 - 15 * cw;
    const int b = c - 2 - 20 * cw;
    DrawPageText(painter, font, QPoint(a, 183 - ch / 2), QStringLiteral("Disk space used"), kBlack);
    DrawPageText(painter, font, QPoint(c + 182, 183 - ch / 2), QStringLiteral("bytes"), kBlack);
    DrawPageText(painter, font, QPoint(b, 207 - ch / 2), QStringLiteral("Disk space available"),
                 kBlack);
    DrawPageText(painter, font, QPoint(c + 182, 207 - ch / 2), QStringLiteral("bytes"), kBlack);
    painter.save();
    painter.setPen(QPen(kBlack, 1));
    painter.setBrush(usedTop_);
    // Each colour key is a 19-pixel square drawn 25 pixels left of its label, in the pie's top
    // colours.
    painter.drawRect(a - 25, 173, 19, 19);
    painter.setBrush(freeTop_);
    painter.drawRect(b - 25, 197, 19, 19);
    painter.restore();
}

void CDiskUsagePage::Draw(QPainter& painter, const QRect& client) {
    if (drives_.empty()) {
        return;
    }
    const DriveSize& size = drives_[selected_].size;
    const DiskPie pie =
        MakeDiskPie(Total(size), Used(size), client.width() / 2, client.height() / 2);
    painter.save();
    // The order matters: the free side ellipse and its used wedge come first, and the top ellipse
    // and its wedge then cover all of them but the lower rim.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kBlack, 1));
    painter.setBrush(freeSide_);
    painter.drawEllipse(pie.side);
    if (pie.hasWedge) {
        FillSection(painter, pie.sideWedge, usedSide_);
    }
    painter.setBrush(freeTop_);
    painter.drawEllipse(pie.top);
    if (pie.hasWedge) {
        FillSection(painter, pie.topWedge, usedTop_);
    }
    painter.restore();
}

}  // namespace corvane
