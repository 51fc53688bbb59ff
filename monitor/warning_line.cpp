#include "monitor/warning_line.h"

#include "platform/painting.h"
#include "res/resource_paths.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace corvane {

namespace {

struct LineTexts {
    const char* outOfRange;
    const char* notRunning;  // fans only
    int characters;          // the longer of the two, which sizes the window
};

constexpr LineTexts kLineTexts[kChannelCount] = {
    {"+12V Voltage out of range", nullptr, 25},
    {"-12V Voltage out of range", nullptr, 25},
    {"+5V Voltage out of range", nullptr, 24},
    {"-5V Voltage out of range", nullptr, 24},
    {"+3.3V Voltage out of range", nullptr, 26},
    {"VCore Voltage out of range", nullptr, 26},
    {"CPU Temperature out of range", nullptr, 28},
    {"System Temperature out of range", nullptr, 31},
    {"CPU Fan  Speed  out  of  range", "CPU Fan is either not installed or stopped", 42},
    {"Chassis Fan  Speed  out  of  range", "Chassis Fan is either not installed or stopped", 46},
};

constexpr int kSymbolWidth = 32;
constexpr int kSymbolHeight = 18;
constexpr int kTextLeft = 34;
static_assert(kSymbolHeight == kWarningLineHeight - 2, "the symbol sits 1 pixel from the edges");

}  // namespace

WarningMessage WarningMessageFor(int channel, const SensorReadings& readings) {
    const LineTexts& texts = kLineTexts[channel];
    if (texts.notRunning) {
        const int rpm = readings.fanRpm[channel - CpuFan];
        if (rpm == -1 || rpm == 0) {
            return {texts.notRunning, QColor(0, 0, 255)};
        }
    }
    return {texts.outOfRange, QColor(255, 0, 0)};
}

WarningArt WarningArt::Load() {
    WarningArt art;
    art.font = FixedFont();
    art.symbol = QImage(res::BitmapPath(res::kWarningSymbol));
    art.mask = QImage(res::BitmapPath(res::kWarningSymbolMask));
    if (!art.symbol.isNull()) {
        art.symbol = art.symbol.convertToFormat(QImage::Format_RGB32);
    }
    if (!art.mask.isNull()) {
        art.mask = art.mask.convertToFormat(QImage::Format_RGB32);
    }
    return art;
}

QRect WarningLineArea() {
    // The available geometry leaves out the panels' struts (_NET_WORKAREA
    // on X11), so a top panel does not cover the first line.
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

int ScreenWidth() { return WarningLineArea().width(); }

QPoint ScreenOrigin() { return WarningLineArea().topLeft(); }

int WarningLineXAfterScreenChange(int x, int oldWidth, int newWidth) {
    return x >= oldWidth || x >= newWidth ? newWidth : x;
}

WarningLine::WarningLine(int channel, const SensorReadings& readings, const WarningArt& art)
    : QWidget(nullptr,
              // Bypassing the window manager keeps the line out of the task
              // bar and the focus chain, and lets it sit at exact screen
              // coordinates above everything.
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                  Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint),
      channel_(channel),
      readings_(readings),
      art_(art),
      x_(ScreenWidth()),
      y_(channel * kWarningLineSpacing),
      width_(QFontMetrics(art.font).averageCharWidth() * kLineTexts[channel].characters +
             kTextLeft),
      screenWidth_(x_) {
    setObjectName(QStringLiteral("WarningLine%1").arg(kWarningLineFirstId + channel));
    // Never shown on screen; names the window for assistive tools and tests.
    setWindowTitle(QString::fromLatin1(kLineTexts[channel].outOfRange));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    // Every pixel is painted, so no background is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(width_, kWarningLineHeight);
    Place();

    // A line created for one screen size must not wait off screen, or
    // start in the middle, after the size changed; and it moves down or up
    // when a panel takes or gives back the top of the screen.
    WatchScreen(QGuiApplication::primaryScreen());
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* screen) {
            WatchScreen(screen);
            FollowScreenWidth(ScreenWidth());
        });
    }
}

void WarningLine::WatchScreen(QScreen* screen) {
    for (const QMetaObject::Connection& connection : screenConnections_) {
        disconnect(connection);
    }
    if (screen) {
        auto follow = [this] { FollowScreenWidth(ScreenWidth()); };
        screenConnections_[0] = connect(screen, &QScreen::geometryChanged, this, follow);
        screenConnections_[1] = connect(screen, &QScreen::availableGeometryChanged, this, follow);
    }
}

void WarningLine::FollowScreenWidth(int width) {
    x_ = WarningLineXAfterScreenChange(x_, screenWidth_, width);
    screenWidth_ = width;
    Place();
}

void WarningLine::Place() { move(ScreenOrigin() + QPoint(x_, y_)); }

void WarningLine::Advance() {
    if (!isVisible()) {
        return;
    }
    x_ -= kWarningLineStep;
    if (x_ <= -width_) {
        x_ = ScreenWidth();
    }
    Place();
    raise();
    // A fan line changes its text with the reading, also while no part of
    // it needs repainting.
    if (paintedText_ && WarningMessageFor(channel_, readings_).text != paintedText_) {
        update();
    }
}

void WarningLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    // Outlined rectangles cover (left, top) up to, not including, (right, bottom).
    painter.setBrush(Qt::white);
    painter.drawRect(kSymbolWidth, 0, width_ - kSymbolWidth - 1, kWarningLineHeight - 1);
    painter.setBrush(Qt::black);
    painter.drawRect(0, 0, kSymbolWidth - 1, kWarningLineHeight - 1);
    DrawMasked(painter, QPoint(0, 1), art_.mask, art_.symbol);

    painter.setFont(art_.font);
    const QFontMetrics metrics(art_.font);
    const int h = metrics.height();
    const WarningMessage message = WarningMessageFor(channel_, readings_);
    painter.setPen(message.colour);
    painter.drawText(QPoint(kTextLeft, (kWarningLineHeight - h) / 2 + metrics.ascent()),
                     QString::fromLatin1(message.text));
    paintedText_ = message.text;
}

}  // namespace corvane
