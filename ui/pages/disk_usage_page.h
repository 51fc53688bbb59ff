// disk_usage_page.h - page 5: the fixed drives, the capacity, used and free
// bytes of the chosen one with two sliding figures, and a flat 3D pie.
#ifndef CORVANE_UI_PAGES_DISK_USAGE_PAGE_H
#define CORVANE_UI_PAGES_DISK_USAGE_PAGE_H

#include "platform/fixed_drives.h"
#include "platform/proc_file.h"
#include "ui/pages/monitor_page.h"

#include <QBrush>
#include <QRectF>
#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QLabel;

namespace corvane {

class CPageCanvas;

inline constexpr int kDriveListId = 2060;
inline constexpr int kPageCanvasId = 2061;
// Columns of the used and free boxes.
inline constexpr int kSlotField = 23;

// The sliding slots of one drive's used and free figures in the 23-column
// field.  `width` is the length of the drive's capacity text.
struct DriveSlots {
    int width = 0;
    int freeOffset = 0;
    int usedOffset = 0;
    int direction = 0;  // 0: used moves left, free right; 1: the reverse
};
DriveSlots StartSlots(int width);
// One column for each figure, turning at the field's edges.  A capacity of
// 22 or more characters leaves no room to slide: its figures stand still.
void StepSlots(DriveSlots& s);
// 23 blanks with `figure` centred in the slot of `width` columns at `offset`.
QString SlotText(const QString& figure, int width, int offset);
// The figure as the boxes show it: FormatGrouped, or "%.3e" when the
// grouped text would not fit the field (10^18 bytes and more).
QString FieldFigure(double bytes);
// "Total capacity is %s bytes" with the total written by FormatGrouped.
QString CapacityText(double totalBytes);

// A pie section of the ellipse inscribed in `ellipse`, in Qt's angles
// (degrees, counterclockwise from three o'clock, on the ellipse's own
// parameter so the arc ends on the lines toward the radial points).
struct PieSection {
    enum Kind { Empty, Full, Wedge };
    Kind kind = Empty;
    QRectF ellipse;
    double startDegrees = 0.0;
    double spanDegrees = 0.0;
};
// The section from radial `first` counterclockwise to radial `second`; when
// they coincide, empty below half and full from half on.
PieSection MakePieSection(const QRect& box, QPoint first, QPoint second, bool halfOrMore);

struct DiskPie {
    QRectF side;
    QRectF top;
    bool hasWedge = false;  // no wedge for a total of 0
    PieSection sideWedge;
    PieSection topWedge;
};
// The pie of a drive around the client centre (cx, cy).
DiskPie MakeDiskPie(double total, double used, int cx, int cy);
// Whether two pies draw the same pixels: a few bytes more or less on a
// drive seldom move its wedge by a whole pixel.
bool SamePie(const DiskPie& a, const DiskPie& b);

class CDiskUsagePage final : public CMonitorPage {
    Q_OBJECT
public:
    explicit CDiskUsagePage(PageHost* frame, DriveSources sources = {});
    ~CDiskUsagePage() override;

    void Show() override;
    void Hide() override;
    // Timer 6, only while the page is on show: every drive queried again,
    // the figures moved, the pie repainted when the chosen drive's wedge
    // moved, and the list refreshed when the mount table changed.
    void Poll() override;
    void PaintOnFrame(QPainter& painter) override;
    void Draw(QPainter& painter, const QRect& client);

    struct Drive {
        std::string mountPoint;
        DriveSize size;
        DriveSlots slide;
    };
    const std::vector<Drive>& Drives() const { return drives_; }
    int Selected() const { return selected_; }
    QComboBox* DriveList() const { return driveList_; }
    QLabel* UsedBox() const { return usedBox_; }
    QLabel* FreeBox() const { return freeBox_; }
    CPageCanvas* Canvas() const { return canvas_; }
    // Repaints of the pie asked for since construction.
    int PieRepaints() const { return pieRepaints_; }

    // The drive list's selection changed.
    void OnSelectionChanged(int index);

private:
    // Reads the mount table; rebuilds the list when it changed.
    void RefreshDrives(bool force);
    void QueryAll();
    void FillList();
    void WriteBoxes();
    // The whole canvas, or only the pie's box.
    void RepaintPie(bool pieOnly);

    DriveSources sources_;
    ProcFile mountTable_;
    std::string lastTable_;
    std::vector<Drive> drives_;
    int selected_ = 0;
    QComboBox* driveList_;
    QLabel* usedBox_;
    QLabel* freeBox_;
    CPageCanvas* canvas_;
    int boxLeft_;
    int pieRepaints_ = 0;
    QBrush usedTop_{QColor(255, 0, 0)};
    QBrush usedSide_{QColor(128, 0, 0)};
    QBrush freeTop_{QColor(0, 0, 255)};
    QBrush freeSide_{QColor(0, 0, 128)};
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_DISK_USAGE_PAGE_H
