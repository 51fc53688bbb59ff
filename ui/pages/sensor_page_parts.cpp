/*
 * Shared building blocks of the sensor pages: a printf-style formatter, an interval row, grey text
 * boxes and painter helpers. An IntervalRow reads its stored interval and starts its frame timer
 * when built; after that, every slider move goes through Apply, which stores the new value,
 * restarts the timer and updates the read-out. ShowChannelPair and HideChannelPair switch a
 * two-channel page's interval row, charts and text boxes together.
 */
#include "ui/pages/sensor_page_parts.h"

#include "app/monitor_context.h"
#include "ui/controls/skin.h"
#include "ui/pages/history_chart.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>

#include <cstdarg>

namespace corvane {

namespace {

const QColor kPageGrey(128, 128, 128);
const QColor kValueTextColour(255, 255, 255);
const QColor kLimitTextColour(255, 255, 0);

// Grey fills the background roles and the given colour the text roles; auto-fill is needed so a
// label actually paints its grey Window colour.
void ColourBox(QWidget* box, const QColor& text) {
    QPalette palette = box->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        palette.setColor(role, kPageGrey);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
        palette.setColor(role, text);
    }
    box->setPalette(palette);
    box->setAutoFillBackground(true);
}

}  // namespace

QString FormatC(const char* format, ...) {
    va_list args;
    va_start(args, format);
    QString text = QString::vasprintf(format, args);
    va_end(args);
    return text;
}

IntervalRow::IntervalRow(PageHost* frame, QObject* owner, SettingItem settingItem, FrameTimer timer,
                         int sliderY)
    : frame_(frame), settingItem_(settingItem), timer_(timer) {
    // The stored value is a double, so 2.9 becomes 2 seconds; the timer takes milliseconds, so 2
    // gives 2000.
    interval_ = TruncToInt(frame->Context().settings.ReadSetting(settingItem, kUpper));
    frame->SetTimer(timer, interval_ * 1000);

    const int w = frame->FixedCharWidth();
    // With w = 8, IntervalRowLeft gives (288 - 192) / 2 + 24 = 72, so x = 208; the slider then
    // sits at 212 and the read-out at 364.
    const int x = IntervalRowLeft(w) + 17 * w;
    QWidget* parent = frame->ClientArea();

    slider_ = new QSlider(Qt::Horizontal, parent);
    StyleControl(slider_);
    slider_->hide();
    slider_->setGeometry(x + 4, sliderY, 150, 28);
    slider_->setRange(kMinInterval, kMaxInterval);
    slider_->setTickPosition(QSlider::NoTicks);
    // setValue clamps to 1..60, and the slider is connected only later, so this move stores
    // nothing.
    slider_->setValue(interval_);

    readOut_ = new QLineEdit(parent);
    readOut_->hide();
    readOut_->setGeometry(x + 156, sliderY + 3, 25, 22);
    readOut_->setReadOnly(true);
    readOut_->setAlignment(Qt::AlignCenter);
    readOut_->setFont(frame->FixedFont());
    readOut_->setFocusPolicy(Qt::NoFocus);
    ColourBox(readOut_, kLimitTextColour);
    readOut_->setText(FormatC("%d", interval_));

    // The lambda captures this, so the row must keep its address while owner lives; using owner as
    // the context drops the connection when owner is destroyed.
    QObject::connect(slider_, &QSlider::valueChanged, owner, [this](int) { Apply(); });
}

void IntervalRow::SetVisible(bool visible) {
    slider_->setVisible(visible);
    readOut_->setVisible(visible);
}

void IntervalRow::SetInterval(int seconds) {
    slider_->setValue(seconds);
    // Apply runs even when setValue emitted nothing because the slider was already there, so an
    // interval_ that differs from that position is still taken up; when the signal did fire, this
    // second call returns early.
    Apply();
}

void IntervalRow::Apply() {
    const int position = slider_->value();
    // Repeated calls with an unchanged position neither rewrite the setting nor restart the timer.
    if (position == interval_) {
        return;
    }
    interval_ = position;
    frame_->Context().settings.WriteSetting(settingItem_, kUpper, position);
    frame_->SetTimer(timer_, position * 1000);
    readOut_->setText(FormatC("%d", position));
}

// A name of "CPU fan" gives "CPU fan:N/A".
QString UnreadableValueText(const char* name) { return FormatC("%s:%s", name, kUnreadableText); }

QLabel* CreatePageTextBox(QWidget* parent, const QRect& geometry, const QFont& font,
                          bool valueText) {
    auto* box = new QLabel(parent);
    box->hide();
    box->setGeometry(geometry);
    box->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(font);
    ColourBox(box, valueText ? kValueTextColour : kLimitTextColour);
    return box;
}

void DrawPageText(QPainter& painter, const QFont& font, const QPoint& at, const QString& text,
                  const QColor& colour) {
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.setBackgroundMode(Qt::TransparentMode);
    // drawText takes a baseline, so adding the ascent makes at the top of the text.
    painter.drawText(at.x(), at.y() + QFontMetrics(font).ascent(), text);
    painter.restore();
}

void DrawIntervalCaptions(QPainter& painter, const QFont& font, int charWidth, int y) {
    const int left = IntervalRowLeft(charWidth);
    const QColor black(0, 0, 0);
    DrawPageText(painter, font, QPoint(left + 2, y), QStringLiteral("Update screen per"), black);
    // The slider spans x + 4 to x + 154 and the read-out x + 156 to x + 181, so "seconds" starts
    // just after the read-out.
    DrawPageText(painter, font, QPoint(left + 17 * charWidth + 184, y), QStringLiteral("seconds"),
                 black);
}

void ShowChannelPair(IntervalRow& interval, const std::array<CHistoryChart*, 2>& charts,
                     const std::array<QLabel*, 6>& texts, const std::array<bool, 2>& visible) {
    // The interval row is shown even when neither channel is.
    interval.SetVisible(true);
    for (int index = 0; index < 2; ++index) {
        charts[index]->setVisible(visible[index]);
        // Channel 0 owns boxes 0, 2 and 4, and channel 1 owns boxes 1, 3 and 5.
        for (int box = index; box < 6; box += 2) {
            texts[box]->setVisible(visible[index]);
        }
    }
}

void HideChannelPair(IntervalRow& interval, const std::array<CHistoryChart*, 2>& charts,
                     const std::array<QLabel*, 6>& texts) {
    interval.SetVisible(false);
    for (CHistoryChart* chart : charts) {
        chart->hide();
    }
    for (QLabel* text : texts) {
        text->hide();
    }
}

}  // namespace corvane
