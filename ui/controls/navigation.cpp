/*
 * Builds the skinned navigation controls of the main frame: group buttons paired with lamp labels,
 * a strip of animated picture tabs, and a bitmap button with an elliptic hit region. A group's
 * bitmap button and lamp label both call the same select callback with the group index on a left
 * press. The tab strip shows 7, 4 or no tabs for a group and draws the selected tab last, raised
 * and bevelled. Each time a tab is drawn its position's animation counter advances, so every
 * repaint of a tab shows its next frame. The elliptic button follows the pointer against its hit
 * region and emits Clicked on a left release inside it.
 */
#include "ui/controls/navigation.h"

#include "ui/controls/skin.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace corvane {

namespace {

// Colour of the lower and right bevel edges around the selected tab.
const QColor kDarkBevel(50, 50, 0);

// The platform's line primitive leaves out the end point; every line of the
// skin is horizontal or vertical.
void LineWithoutEnd(QPainter& painter, int x1, int y1, int x2, int y2) {
    // A zero-length line draws nothing at all.
    if (x1 == x2 && y1 == y2) {
        return;
    }
    // dx and dy are the sign of each axis (-1, 0 or 1); stepping the end one pixel back toward the
    // start drops it, so (0,5)-(10,5) draws x 0 to 9.
    int dx = (x2 > x1) - (x2 < x1);
    int dy = (y2 > y1) - (y2 < y1);
    painter.drawLine(x1, y1, x2 - dx, y2 - dy);
}

// The pressed image while the mouse button is held, the normal one otherwise.
class SkinButton final : public QWidget {
public:
    SkinButton(QWidget* parent, std::function<void()> onPress)
        : QWidget(parent),
          onPress_(std::move(onPress)),
          normal_(Bitmap(res::kGroupButton)),
          pressed_(Bitmap(res::kGroupButtonPressed)) {
        // Qt does not erase the background before paintEvent, which draws the image or fills the
        // rectangle itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPixmap& image = down_ ? pressed_ : normal_;
        // Missing art gives a null pixmap; a dark or light grey fill then still shows the pressed
        // state.
        if (image.isNull()) {
            painter.fillRect(rect(), down_ ? QColor(70, 70, 70) : QColor(110, 110, 110));
        } else {
            painter.drawPixmap(0, 0, image);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        down_ = true;
        // repaint paints at once, so the pressed image is on screen before the callback runs
        // whatever the selection starts.
        repaint();
        onPress_();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        // Any button's release clears the pressed look; update defers that paint to the event
        // loop.
        down_ = false;
        update();
    }

private:
    std::function<void()> onPress_;
    QPixmap normal_;
    QPixmap pressed_;
    bool down_ = false;
};

// The lamp label above a group button.  Its word is what the user reads as
// the button, so pressing it selects the group the same way.
class LampLabel final : public QLabel {
public:
    LampLabel(QWidget* parent, std::function<void()> onPress)
        : QLabel(parent), onPress_(std::move(onPress)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            onPress_();
        }
    }

private:
    std::function<void()> onPress_;
};

}  // namespace

// Indexed by group: lamp text for group buttons 0 to 4.
const std::array<const char*, kGroupButtonCount> kGroupNames = {
    "Basic", "Advanced", "Monitoring", "Information", "Utitlity",
};

// Both widgets are children of the frame, which owns them; each lambda captures the index by value
// so either widget selects the same group.
GroupButton::GroupButton(int index, int x, int y, QWidget* frame, std::function<void(int)> onSelect)
    : button_(new SkinButton(frame, [onSelect, index] { onSelect(index); })),
      label_(new LampLabel(frame, [onSelect, index] { onSelect(index); })),
      lampOff_(LampImage(kGroupNames[index], false)),
      lampOn_(LampImage(kGroupNames[index], true)) {
    // The id starts at 1002, so group 0 is "groupButton1002" and group 3 is "groupButton1005".
    button_->setObjectName(QStringLiteral("groupButton%1").arg(1002 + index));
    // The button sits 18 pixels below its label, just under the label's 16-pixel height.
    button_->setGeometry(x, y + 18, 100, 20);
    button_->hide();
    label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label_->setLineWidth(1);
    label_->setGeometry(x, y, 99, 16);
    label_->setPixmap(lampOff_);
    // Both widgets stay hidden until SetVisible shows them.
    label_->hide();
}

void GroupButton::SetVisible(bool visible) {
    button_->setVisible(visible);
    label_->setVisible(visible);
}

// Swaps between the two pixmaps made at construction; nothing is drawn here.
void GroupButton::SetLamp(bool on) { label_->setPixmap(on ? lampOn_ : lampOff_); }

QPixmap GroupButton::LampImage(const char* name, bool on) {
    QPixmap image(99, 16);
    QPainter painter(&image);
    const QColor grey(128, 128, 128);
    painter.fillRect(0, 0, 99, 16, grey);
    painter.setPen(Qt::white);
    // The text starts at x 12, clear of the 11-pixel lamp on the left.
    painter.drawText(QRect(12, 0, 99 - 12, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromLatin1(name));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(grey);
    painter.setBrush(on ? QColor(0, 255, 0) : QColor(0, 48, 0));
    // The half-pixel offset puts the antialiased outline on pixel centres; 2.5 to 13.5 centres the
    // lamp in the 16-pixel height.
    painter.drawEllipse(QRectF(0.5, 2.5, 11, 11));
    return image;
}

// Indexed by tab position: group 0's seven tabs use 0 to 6, group 1's four tabs use 7 to 10.
const std::array<const char*, kTabPositions> kTabTooltips = {
    "current value of +-12V,+-5V voltage etc",
    "current value of CPU and system temperature",
    "current speed of CPU,power supply and chassis fan",
    "current CPU usage",
    "current usage of every hard disk in the machine",
    "current usage of RAM and swap memory",
    "critical value of monitored item and monitoring intervals",
    "information of every storage device i.e. Hard Disk,Floppy,CD-RW etc",
    "information of system RAM",
    "information of every device in the machine",
    "information provided by Desktop Management Interface",
};

std::array<int, kTabPositions> PageTabStrip::counters_{};
std::array<QSize, kTabPositions> PageTabStrip::frameSizes_{};
bool PageTabStrip::measured_ = false;

namespace {
// Tab items are sized by the image list (55 x 51) and a 4-pixel margin.
constexpr int kItemWidth = 55 + 2 * 4;
// Each tab is 63 x 55 pixels.
constexpr int kItemHeight = 51 + 4;
// Frames play forward then back (0,1,2,3,2,1), a six-step loop that counters_ walks modulo 6.
constexpr int kFrameSequence[6] = {0, 1, 2, 3, 2, 1};
}  // namespace

PageTabStrip::PageTabStrip(QWidget* frame) : QWidget(frame), backdrop_(Bitmap(res::kPageBackdrop)) {
    setObjectName(QStringLiteral("tabStrip"));
    setGeometry(24, 63, 472, 59);
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int p = 0; p < kTabPositions; ++p) {
        for (int f = 0; f < 4; ++f) {
            // Four frames and four masks for each of the 11 positions are loaded up front; missing
            // art leaves null images.
            frames_[p][f] = BitmapImage(res::TabFrame(p, f));
            masks_[p][f] = BitmapImage(res::TabMask(p, f));
        }
    }
    // Hidden until Refill fills it with a group's tabs.
    hide();
}

QRect PageTabStrip::ItemRect(int item) const {
    // Item 2 starts at x 2 + 2 * 63 = 128; the selected item grows 2 pixels on each side, so item
    // 0 selected spans (0,0) to 67 x 59, the strip's full height.
    QRect rect(2 + item * kItemWidth, 2, kItemWidth, kItemHeight);
    if (item == selected_) {
        // The selected tab stands out, as it does in the platform's tab control.
        rect.adjust(-2, -2, 2, 2);
    }
    return rect;
}

void PageTabStrip::Refill(int group) {
    group_ = group;
    // Group 0 gets 7 tabs, group 1 gets 4, and any other group gets none.
    count_ = group == 0 ? 7 : group == 1 ? 4 : 0;
    selected_ = 0;
    show();
    update();
}

void PageTabStrip::RedrawSelected() {
    if (count_ > 0 && isVisible()) {
        // Neighbouring tabs whose rectangles meet the enlarged selected one are drawn again as
        // well, and their counters advance too.
        update(ItemRect(selected_));
    }
}

void PageTabStrip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Erase: the page backdrop from the strip's top-left corner.
    painter.drawPixmap(QPoint(0, 0), backdrop_);
    if (backdrop_.isNull()) {
        painter.fillRect(rect(), QColor(40, 40, 40));
    }
    for (int item = 0; item < count_; ++item) {
        // Unselected tabs go first so the selected tab, drawn last, lies over the neighbours its
        // enlarged rectangle overlaps.
        if (item != selected_ && event->rect().intersects(ItemRect(item))) {
            DrawItem(painter, item);
        }
    }
    // With no tabs, count_ is 0 and this test skips the selected tab too.
    if (selected_ < count_ && event->rect().intersects(ItemRect(selected_))) {
        DrawItem(painter, selected_);
    }
}

void PageTabStrip::DrawItem(QPainter& painter, int item) {
    // Tab position across groups: group 1, item 2 gives 7 + 2 = 9.
    const int p = group_ * 7 + item;
    const QRect r = ItemRect(item);
    const int left = r.left();
    const int top = r.top();
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    const bool selected = item == selected_;

    // The backdrop is drawn at the strip's origin, so the same rectangle serves as source and
    // target when restoring the tab's background.
    painter.drawPixmap(r.topLeft(), backdrop_, r);
    // The 60 x 43 picture box is centred in the tab: an unselected tab gives x0 = left + 1 and y0
    // = top + 6.
    int x0 = left + (r.width() - 60) / 2;
    int y0 = top + (r.height() - 43) / 2;
    if (selected) {
        // The selected picture is raised one pixel; four-pixel bevels then follow, white top and
        // left, dark bottom and right.
        y0 -= 1;
        painter.setPen(Qt::white);
        for (int k = 0; k <= 3; ++k) {
            LineWithoutEnd(painter, left + k, top + k, right - k, top + k);
            LineWithoutEnd(painter, left + k, top + k, left + k, bottom - k);
        }
        painter.setPen(kDarkBevel);
        for (int k = 0; k <= 3; ++k) {
            LineWithoutEnd(painter, left + k, bottom - k, right - k + 1, bottom - k);
            LineWithoutEnd(painter, right - k - 1, top + k, right - k - 1, bottom - k);
        }
    }
    // On the first draw of the run, the first-frame size of every position is recorded once for
    // all strips.
    if (!measured_) {
        for (int q = 0; q < kTabPositions; ++q) {
            frameSizes_[q] = frames_[q][0].size();
        }
        measured_ = true;
    }
    // The counter picks the frame; the first frame's size centres every frame of that position.
    const int frame = kFrameSequence[counters_[p]];
    const QSize size = frameSizes_[p];
    DrawMasked(painter, QPoint(x0 + (60 - size.width()) / 2, y0 + 2 + (43 - size.height()) / 2),
               masks_[p][frame], frames_[p][frame]);
    // Each draw of a position advances its shared counter, so the animation moves only when the
    // tab is painted.
    counters_[p] = (counters_[p] + 1) % 6;
}

void PageTabStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    for (int item = 0; item < count_; ++item) {
        // The first tab in index order whose rectangle holds the point wins.
        if (ItemRect(item).contains(event->position().toPoint())) {
            // A press on the tab already selected changes nothing and emits no signal.
            if (item != selected_) {
                selected_ = item;
                update();
                emit SelectionChanged(item);
            }
            return;
        }
    }
}

bool PageTabStrip::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (int item = 0; item < count_; ++item) {
            if (ItemRect(item).contains(help->pos())) {
                // Maps the item to its tooltip position, the same numbering as kTabTooltips.
                int position = group_ == 0 ? item : item + 7;
                // Passing the item's rectangle hides the tip once the pointer leaves that tab.
                QToolTip::showText(help->globalPos(), QString::fromLatin1(kTabTooltips[position]),
                                   this, ItemRect(item));
                return true;
            }
        }
        // Away from any tab, any tip on show is hidden and the event is still reported as handled.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

EllipseButton::EllipseButton(int x, int y, int width, int height, QWidget* frame, int id)
    : QWidget(frame), id_(id) {
    setObjectName(QStringLiteral("ellipseButton%1").arg(id));
    setGeometry(x, y, width, height);
    // Mouse tracking sends moves with no button held as well, so the pressed look follows the
    // pointer.
    setMouseTracking(true);
    // The hit region starts empty, so no press registers until SetHitRegion is called.
    hide();
}

void EllipseButton::LoadBitmaps(res::BitmapId maskId, res::BitmapId normalId,
                                res::BitmapId pressedId) {
    mask_ = BitmapImage(maskId);
    normal_ = BitmapImage(normalId);
    pressedImage_ = BitmapImage(pressedId);
    // Missing bitmaps become null images; the update repaints with whatever was loaded.
    update();
}

void EllipseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawMasked(painter, QPoint(0, 0), mask_, pressed_ ? pressedImage_ : normal_);
}

void EllipseButton::mousePressEvent(QMouseEvent* event) {
    // Presses outside the region, even inside the widget's rectangle, change nothing.
    if (event->button() == Qt::LeftButton && hitRegion_.contains(event->position().toPoint())) {
        pressed_ = true;
        repaint();
    }
}

void EllipseButton::mouseReleaseEvent(QMouseEvent* event) {
    // Clicked needs only a left release inside the region: a press that began outside and moved in
    // with the button held counts too.
    if (event->button() != Qt::LeftButton || !hitRegion_.contains(event->position().toPoint())) {
        return;
    }
    pressed_ = false;
    repaint();
    emit Clicked();
}

void EllipseButton::mouseMoveEvent(QMouseEvent* event) {
    // Qt grabs the mouse for a widget while a button is held, which is the
    // capture the button needs to see the pointer leave its ellipse.
    if (hitRegion_.contains(event->position().toPoint())) {
        // Coming back inside with the button still held shows the pressed image again.
        if ((event->buttons() & Qt::LeftButton) && !pressed_) {
            pressed_ = true;
            repaint();
        }
    } else if (pressed_) {
        pressed_ = false;
        repaint();
    }
}

}  // namespace corvane
