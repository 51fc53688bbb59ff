// sensor_page_parts.h - what the voltage, temperature and fan speed pages
// share: the polling-interval row, the coloured text boxes and the texts
// they draw onto the main window.
#ifndef CORVANE_UI_PAGES_SENSOR_PAGE_PARTS_H
#define CORVANE_UI_PAGES_SENSOR_PAGE_PARTS_H

#include "app/channels.h"
#include "app/monitor_settings.h"
#include "ui/pages/chart_mapping.h"
#include "ui/pages/monitor_page.h"

#include <QColor>
#include <QString>

#include <array>

class QFont;
class QLabel;
class QLineEdit;
class QObject;
class QPainter;
class QPoint;
class QRect;
class QSlider;
class QWidget;

namespace corvane {

class CHistoryChart;

inline constexpr int kMinInterval = 1;
inline constexpr int kMaxInterval = 60;

// A channel is on a page when the chip has it and the user checks it.
inline bool ChannelVisible(const SensorChannel& channel) {
    return channel.supported != 0.0 && channel.checked != 0.0;
}

// x of the interval row, which centres it in the page area.
inline int IntervalRowLeft(int charWidth) { return (288 - 24 * charWidth) / 2 + 24; }

// printf-style formatting that ignores the user's locale ("12.096", never
// "12,096").
QString FormatC(const char* format, ...);

// A channel's value text while its sensor cannot be read: its name and
// "N/A", so no figure is shown that nobody measured.
inline constexpr const char* kUnreadableText = "N/A";
QString UnreadableValueText(const char* name);

// The polling interval of one sensor category: the slider, its read-out,
// the stored interval and the frame timer it drives.
class IntervalRow {
public:
    // Reads the interval (whole seconds) and starts the timer, then creates
    // the hidden slider at (x + 17 w + 4, sliderY) and the read-out 3 rows
    // lower at x + 17 w + 156.  Every slider move is applied for as long as
    // `owner` (the page that holds the row) lives.
    IntervalRow(PageHost* frame, QObject* owner, SettingItem settingItem, FrameTimer timer,
                int sliderY);

    void SetVisible(bool visible);
    // Moves the slider (kept within 1..60) and applies its position.
    void SetInterval(int seconds);
    // Takes the slider's position as the interval unless it already is:
    // stores it, restarts the timer and updates the read-out.
    void Apply();

    int Interval() const { return interval_; }
    QSlider* Slider() const { return slider_; }
    QLineEdit* ReadOut() const { return readOut_; }

private:
    PageHost* frame_;
    SettingItem settingItem_;
    FrameTimer timer_;
    int interval_;
    QSlider* slider_;
    QLineEdit* readOut_;
};

// A hidden text box with a sunken edge, centred text in the page font:
// white on grey for the value texts, yellow on grey for the limit texts.
QLabel* CreatePageTextBox(QWidget* parent, const QRect& geometry, const QFont& font,
                          bool valueText);

// Draws `text` with its cell's top-left corner at `at`, transparent, in the
// page font; the painter's font and pen are restored afterwards.
void DrawPageText(QPainter& painter, const QFont& font, const QPoint& at, const QString& text,
                  const QColor& colour);

// "Update screen per" at (L + 2, y) and "seconds" at (L + 17 w + 184, y).
void DrawIntervalCaptions(QPainter& painter, const QFont& font, int charWidth, int y);

// The controls of a page that charts two channels side by side: a chart and
// three text boxes (value, upper, lower limit; box b belongs to channel b % 2)
// per channel.  A channel not on show keeps its chart and boxes hidden.
void ShowChannelPair(IntervalRow& interval, const std::array<CHistoryChart*, 2>& charts,
                     const std::array<QLabel*, 6>& texts, const std::array<bool, 2>& visible);
void HideChannelPair(IntervalRow& interval, const std::array<CHistoryChart*, 2>& charts,
                     const std::array<QLabel*, 6>& texts);

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_SENSOR_PAGE_PARTS_H
