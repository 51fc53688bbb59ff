// warning_line.h - one channel's warning line: a small borderless window at
// the top of the screen that scrolls its text from right to left like a
// ticker while its channel is out of range.
#ifndef CORVANE_MONITOR_WARNING_LINE_H
#define CORVANE_MONITOR_WARNING_LINE_H

#include "app/channels.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

#include <array>

class QScreen;

namespace corvane {

// What a line says, chosen from the reading at paint time.
struct WarningMessage {
    const char* text;
    QColor colour;
};
WarningMessage WarningMessageFor(int channel, const SensorReadings& readings);

// The line font and its art, loaded once and shared by all ten lines.
struct WarningArt {
    QFont font;
    QImage symbol;  // bitmap 169, 32 x 18
    QImage mask;    // bitmap 170, 32 x 18
    static WarningArt Load();
};

// Where a line goes on when the screen's width changes from oldWidth to
// newWidth: a line that had not entered the old screen yet, or that lies
// wholly right of the new one, starts again at the new right edge; a line
// already crossing the screen keeps its place.
int WarningLineXAfterScreenChange(int x, int oldWidth, int newWidth);

inline constexpr int kWarningLineHeight = 20;
inline constexpr int kWarningLineSpacing = 21;
inline constexpr int kWarningLineStep = 2;
inline constexpr int kWarningLineFirstId = 1007;

class WarningLine final : public QWidget {
public:
    // Created hidden at (screen width, channel x 21).
    WarningLine(int channel, const SensorReadings& readings, const WarningArt& art);

    // One step of the ticker; a hidden line keeps its place.
    void Advance();

    int Channel() const { return channel_; }
    int LineX() const { return x_; }
    int LineY() const { return y_; }
    int LineWidth() const { return width_; }

    // Called when the primary screen's area changes (or another screen
    // becomes the primary one): the line keeps its place within the new
    // width, and its y stays counted from the area's top.
    void FollowScreenWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Place();
    void WatchScreen(QScreen* screen);

    const int channel_;
    const SensorReadings& readings_;
    const WarningArt& art_;
    int x_;
    int y_;
    int width_;
    int screenWidth_;
    std::array<QMetaObject::Connection, 2> screenConnections_;
    const char* paintedText_ = nullptr;
};

// Where the lines scroll: the primary screen's available area, below a top
// panel and beside a side one (640 x 480 at (0, 0) when there is no
// screen).  ScreenWidth is its width, and a line's x and y are counted from
// ScreenOrigin, its top-left corner.
QRect WarningLineArea();
int ScreenWidth();
QPoint ScreenOrigin();

}  // namespace corvane

#endif  // CORVANE_MONITOR_WARNING_LINE_H
