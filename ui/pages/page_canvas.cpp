/*
 * Gives the usage pages a framed panel whose client area is painted in two steps: the backdrop
 * lying under the dirty rectangle, then the owner's draw callback over the whole client rectangle.
 * paintEvent and Render both go through PaintClient, one to the screen and one to an image.
 * FormatGrouped formats byte counts with comma groups.
 */
#include "ui/pages/page_canvas.h"

#include "res/resource_paths.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <utility>

namespace corvane {

QString FormatGrouped(double value) {
    const QString digits = QString::asprintf("%.0f", value);
    const int lead = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
    QString text;
    text.reserve(digits.size() + digits.size() / 3);
    for (int i = 0; i < digits.size(); ++i) {
        const int left = digits.size() - i;
        // i > lead keeps a comma off the front and off the spot after a minus: -1234567 becomes
        // "-1,234,567".
        if (i > lead && left % 3 == 0) {
            text += QLatin1Char(',');
        }
        text += digits[i];
    }
    return text;
}

CPageCanvas::CPageCanvas(QWidget* mainWindow, const QRect& geometry, int id, DrawFunction draw)
    : QFrame(mainWindow),
      id_(id),
      draw_(std::move(draw)),
      backdrop_(res::BitmapPath(res::kPageBackdrop)) {
    // Stays hidden until the owner page shows it.
    hide();
    setGeometry(geometry);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // Every paint covers the whole dirty area itself: nothing underneath
    // needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QPoint CPageCanvas::ClientOrigin() const { return pos() + contentsRect().topLeft(); }

void CPageCanvas::RestoreBackground(QPainter& painter, const QRegion& region) const {
    const QRect box = region.boundingRect().adjusted(-10, -10, 10, 10);
    const QPoint inWindow = box.topLeft() + ClientOrigin();
    // Moves the box into window coordinates, then into backdrop coordinates, so the backdrop piece
    // that lies under the canvas is copied. The copy is one column wider than the box.
    const QRect source(inWindow - kPageBackdropOrigin, QSize(box.width() + 1, box.height()));
    if (backdrop_.isNull()) {
        // Fills a plain colour when the backdrop bitmap failed to load.
        painter.fillRect(QRect(box.topLeft(), source.size()), QColor(30, 32, 36));
    } else {
        painter.drawPixmap(box.topLeft(), backdrop_, source);
    }
}

void CPageCanvas::PaintClient(QPainter& painter, const QRect& dirty) {
    // The shrink undoes RestoreBackground's 10-pixel widening, so the backdrop covers the dirty
    // rectangle itself.
    RestoreBackground(painter, QRegion(dirty.adjusted(10, 10, -10, -10)));
    draw_(painter, QRect(QPoint(0, 0), contentsRect().size()));
}

void CPageCanvas::paintEvent(QPaintEvent* event) {
    {
        // This painter is closed before the next one opens on the same widget. The frame is drawn
        // in widget coordinates, and the client painter is clipped and translated so the owner
        // draws in client coordinates.
        QPainter painter(this);
        drawFrame(&painter);
    }
    QPainter painter(this);
    const QRect client = contentsRect();
    painter.setClipRect(client);
    painter.translate(client.topLeft());
    PaintClient(painter, event->rect().translated(-client.topLeft()));
}

QImage CPageCanvas::Render() {
    QImage image(contentsRect().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintClient(painter, image.rect());
    return image;
}

}  // namespace corvane
