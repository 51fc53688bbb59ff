// navigation.h - the skinned navigation controls of the main frame: group
// buttons with their lamp labels, the animated picture tab strip and the
// elliptic bitmap button.
#ifndef CORVANE_UI_CONTROLS_NAVIGATION_H
#define CORVANE_UI_CONTROLS_NAVIGATION_H

#include "res/art_ids.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <array>
#include <functional>

namespace corvane {

inline constexpr int kGroupButtonCount = 5;
extern const std::array<const char*, kGroupButtonCount> kGroupNames;

// A lamp label and a bitmap button.  Pressing the mouse button on either
// selects the group at once, before it is released.
class GroupButton {
public:
    GroupButton(int index, int x, int y, QWidget* frame, std::function<void(int)> onSelect);
    void SetVisible(bool visible);
    void SetLamp(bool on);
    QWidget* Button() const { return button_; }
    QLabel* Label() const { return label_; }

    // The label image of the lamp: 99 x 16, grey with the group's name in
    // white and a dark or bright green lamp.
    static QPixmap LampImage(const char* name, bool on);

private:
    QWidget* button_;
    QLabel* label_;
    QPixmap lampOff_;
    QPixmap lampOn_;
};

inline constexpr int kTabPositions = 11;
extern const std::array<const char*, kTabPositions> kTabTooltips;

class PageTabStrip final : public QWidget {
    Q_OBJECT
public:
    explicit PageTabStrip(QWidget* frame);

    // Deletes all tabs and inserts those of the group (7, 4 or none).
    void Refill(int group);
    int Count() const { return count_; }
    int Selected() const { return selected_; }
    QRect ItemRect(int item) const;
    // Redraws the selected tab, which advances its animation.
    void RedrawSelected();

signals:
    void SelectionChanged(int tab);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void DrawItem(QPainter& painter, int item);

    int group_ = 0;
    int count_ = 0;
    int selected_ = 0;
    QPixmap backdrop_;
    // Animation counters and first-frame sizes are shared by every strip of
    // the run and never reset.
    static std::array<int, kTabPositions> counters_;
    static std::array<QSize, kTabPositions> frameSizes_;
    static bool measured_;
    std::array<std::array<QImage, 4>, kTabPositions> frames_;
    std::array<std::array<QImage, 4>, kTabPositions> masks_;
};

class EllipseButton final : public QWidget {
    Q_OBJECT
public:
    // `id` names the control ("ellipseButton<id>").
    EllipseButton(int x, int y, int width, int height, QWidget* frame, int id);
    void SetHitRegion(const QRegion& region) { hitRegion_ = region; }
    void LoadBitmaps(res::BitmapId maskId, res::BitmapId normalId, res::BitmapId pressedId);
    bool IsPressed() const { return pressed_; }
    int Id() const { return id_; }

signals:
    // A press and release inside the hit region.
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int id_;
    QRegion hitRegion_;
    QImage mask_;
    QImage normal_;
    QImage pressedImage_;
    bool pressed_ = false;
};

}  // namespace corvane

#endif  // CORVANE_UI_CONTROLS_NAVIGATION_H
