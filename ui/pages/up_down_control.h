// up_down_control.h - the setting page's spinner: a small up-down control.
#ifndef CORVANE_UI_PAGES_UP_DOWN_CONTROL_H
#define CORVANE_UI_PAGES_UP_DOWN_CONTROL_H

#include <QTimer>
#include <QWidget>

namespace corvane {

// A small up-down control: an up and a down arrow over a position within
// its range.  The mouse (held down it repeats), the arrow keys and the
// wheel step it; each step is reported, even one that stops at the end of
// the range.
class UpDownControl final : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent);

    void SetRange(int minimum, int maximum);
    // Kept within the range; reports nothing.
    void SetPosition(int position);
    int Position() const { return position_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    // One step as the user makes it: +1 up, -1 down.
    void Step(int delta);

signals:
    void Stepped(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    int held_ = 0;  // +1 up or -1 down while the mouse holds an arrow
    QTimer repeat_;
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_UP_DOWN_CONTROL_H
