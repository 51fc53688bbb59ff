/*
 * Implements a spinner widget split into an upper half that steps up and a lower half that steps
 * down. Clicks, the arrow keys and the wheel all go through Step, which clamps the position and
 * emits Stepped. Holding the left button starts one timer that first waits kRepeatDelay and then
 * shortens itself to kRepeatInterval, stepping in the held direction on each timeout. Release or
 * loss of focus stops the timer and clears held_, which also decides which half is painted sunken.
 */
#include "ui/pages/up_down_control.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>

namespace corvane {

namespace {

// A held arrow starts repeating after a pause a click never reaches.
constexpr int kRepeatDelay = 400;
// Milliseconds between repeated steps once the hold has passed the first delay.
constexpr int kRepeatInterval = 80;

}  // namespace

UpDownControl::UpDownControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    repeat_.setInterval(kRepeatDelay);
    // The first timeout comes after the long delay; the lambda shortens the interval so later
    // timeouts arrive every 80 ms.
    connect(&repeat_, &QTimer::timeout, this, [this] {
        repeat_.setInterval(kRepeatInterval);
        Step(held_);
    });
}

void UpDownControl::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    // A maximum below the minimum collapses the range to the minimum, e.g. SetRange(5, 2) gives
    // 5..5, which keeps std::clamp's precondition; the position is then re-clamped to the new
    // range.
    maximum_ = std::max(minimum, maximum);
    SetPosition(position_);
}

void UpDownControl::SetPosition(int position) {
    position_ = std::clamp(position, minimum_, maximum_);
}

void UpDownControl::Step(int delta) {
    SetPosition(position_ + delta);
    emit Stepped(position_);
}

void UpDownControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The lower half takes the remainder, so an odd height of 21 gives halves of 10 and 11.
    const int half = height() / 2;
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        const QRect& r = halves[i];
        // Half 0 is up (+1) and half 1 down (-1); a half is sunken while the mouse holds it.
        const bool down = held_ == (i == 0 ? 1 : -1);
        painter.fillRect(r, down ? QColor(96, 96, 96) : QColor(176, 176, 176));
        // Raised halves get light top and left edges and dark bottom and right ones; a held half
        // swaps them.
        painter.setPen(down ? QColor(40, 40, 40) : QColor(230, 230, 230));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(down ? QColor(230, 230, 230) : QColor(40, 40, 40));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());

        // Arrow half-width is half the smaller of width - 6 and height - 4, at least 2; a 20 by 10
        // half gives min(14, 6) / 2 = 3.
        const int size = std::max(2, std::min(r.width() - 6, r.height() - 4) / 2);
        const QPointF centre = QRectF(r).center();
        QPainterPath arrow;
        // The tip sits above the centre for the up arrow and below it for the down arrow, with the
        // base the same distance on the other side.
        const double tip = i == 0 ? -size / 2.0 : size / 2.0;
        arrow.moveTo(centre.x(), centre.y() + tip);
        arrow.lineTo(centre.x() - size, centre.y() - tip);
        arrow.lineTo(centre.x() + size, centre.y() - tip);
        arrow.closeSubpath();
        // Antialiasing is on only for the arrow, so the bevel lines of the next half and the focus
        // rectangle stay unsmoothed.
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(arrow, QColor(0, 0, 0));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (hasFocus()) {
        painter.setPen(QPen(QColor(255, 255, 0), 1, Qt::DotLine));
        // Shrinking by one keeps the right and bottom edges inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void UpDownControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A press exactly on the middle line counts as the down half.
    held_ = event->position().y() < height() / 2.0 ? 1 : -1;
    update();
    Step(held_);
    // The delay is reset because an earlier hold's timeouts shortened the interval.
    repeat_.setInterval(kRepeatDelay);
    repeat_.start();
}

void UpDownControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    repeat_.stop();
    held_ = 0;
    update();
}

void UpDownControl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        Step(1);
        break;
    case Qt::Key_Down:
        Step(-1);
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

void UpDownControl::wheelEvent(QWheelEvent* event) {
    // Only the sign counts, so any upward wheel event is one step regardless of its size; a purely
    // horizontal scroll steps nothing.
    const int dy = event->angleDelta().y();
    if (dy != 0) {
        Step(dy > 0 ? 1 : -1);
    }
    // Accepted even when nothing stepped, so the event does not propagate to the parent.
    event->accept();
}

void UpDownControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void UpDownControl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Stopping here keeps a hold from continuing to step once focus has left the control.
    repeat_.stop();
    held_ = 0;
    update();
}

}  // namespace corvane
