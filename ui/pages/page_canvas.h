// page_canvas.h - what the disk and memory usage pages share: the drawing
// panel their charts are painted into, and the grouped number format of
// their byte counts.
#ifndef CORVANE_UI_PAGES_PAGE_CANVAS_H
#define CORVANE_UI_PAGES_PAGE_CANVAS_H

#include <QFrame>
#include <QPixmap>
#include <QString>

#include <functional>

class QPainter;
class QRegion;

namespace corvane {

// `value` rounded to a whole number ("%.0f") with "," between the groups
// of three digits from the right: 1234567 -> "1,234,567".
QString FormatGrouped(double value);

// Where the page backdrop (res::kPageBackdrop) lies in the main window.
inline constexpr QPoint kPageBackdropOrigin{20, 60};

// A sunken panel in the main window whose client area the owner page draws
// through `draw` (painter and client rectangle), over the piece of the page
// backdrop that lies beneath it.
class CPageCanvas final : public QFrame {
public:
    using DrawFunction = std::function<void(QPainter& painter, const QRect& client)>;

    CPageCanvas(QWidget* mainWindow, const QRect& geometry, int id, DrawFunction draw);

    int Id() const { return id_; }
    // Paints, at the bounding box of `region` (client coordinates) widened
    // by 10 pixels on every side, the page backdrop that lies under it.
    void RestoreBackground(QPainter& painter, const QRegion& region) const;
    // Asks for a repaint of part of the client area (client coordinates).
    void UpdateClient(const QRect& area) { update(area.translated(contentsRect().topLeft())); }
    // The client area as the owner would see it painted now.
    QImage Render();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The client area's top-left corner in the main window.
    QPoint ClientOrigin() const;
    void PaintClient(QPainter& painter, const QRect& dirty);

    int id_;
    DrawFunction draw_;
    QPixmap backdrop_;
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_PAGE_CANVAS_H
