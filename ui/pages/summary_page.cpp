/*
 * Builds the Basic page: two text boxes with the host name and the effective user's name, three
 * owner-drawn selector buttons, and, when the 3D engine is on, a summary scene. Each selector's
 * release moves its index on, and its Clicked signal reaches OnSelectorClicked, which calls Poll
 * to invalidate the value box. PaintOnFrame then fills that box and draws one line for each
 * channel that ShownChannels derives from the three selector indexes, with the text and colour
 * from SummaryValueLine. Show and Hide switch all widgets together. A scene that reports
 * EngineMissing is deleted, and its rectangle is redrawn from the frame.
 */
#include "ui/pages/summary_page.h"

#include "app/monitor_context.h"
#include "ui/pages/sensor_page_parts.h"
#include "ui/scenes/scene_view.h"
#include "ui/scenes/summary_scene_shape.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace corvane {

namespace {

const QColor kFaceGreen(0, 255, 0);
const QColor kDarkGreen(0, 128, 0);
const QColor kShadowGrey(128, 128, 128);
const QColor kPressedGrey(64, 64, 64);
const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);

// Indexed by SelectorKind: the three buttons are 20 pixels high and stacked 32 pixels apart.
constexpr std::array<int, 3> kSelectorTops = {323, 355, 387};
constexpr int kSelectorHeight = 20;
// The host buffer has one byte more than gethostname may fill, and it starts zeroed, so a
// truncated name still ends in a terminator. The user name is cut to the same length.
constexpr int kNameCapacity = 255;

// Callers reduce indexes modulo these array sizes (6, 2 and 2), so any index picks a label.
const char* const kVoltageLabels[] = {"+12V", "-12V", "+5V", "-5V", "+3.3V", "VCore"};
const char* const kTemperatureLabels[] = {"CPU temperature", "SYS temperature"};
const char* const kFanLabels[] = {"CPU fan", "Chassis fan"};

// A line from (x1, y1) toward (x2, y2) that leaves out its end point.
void LineWithoutEnd(QPainter& painter, int x1, int y1, int x2, int y2) {
    // Each step is the sign of the difference (-1, 0 or 1), so the end is pulled back one pixel
    // toward the start. For example, (0,0) to (5,0) draws x 0 to 4, and a zero-length line draws
    // nothing.
    const int dx = (x2 > x1) - (x2 < x1);
    const int dy = (y2 > y1) - (y2 < y1);
    if (dx || dy) {
        painter.drawLine(x1, y1, x2 - dx, y2 - dy);
    }
}

QString HostName() {
    char name[kNameCapacity + 1] = {};
    // On failure the name is empty, so ComputerNameText shows only its prefix.
    if (gethostname(name, kNameCapacity) != 0) {
        return QString();
    }
    return QString::fromLocal8Bit(name);
}

QString EffectiveUserName() {
    // sysconf gives -1 when the system sets no limit, and then a 16384-byte buffer is used.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A lookup error, no entry for the uid, or a null name all give an empty name.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name) {
        return QString();
    }
    return QString::fromLocal8Bit(found->pw_name).left(kNameCapacity);
}

}  // namespace

// The checks run in a fixed order: a channel that is unsupported is never reported as unchecked,
// and an unchecked one is never reported as unreadable. Both table fields are doubles, and only an
// exact 0.0 counts as off.
ValueLine SummaryValueLine(const ChannelTable& channels, const SensorReadings& readings,
                           int channel) {
    const SensorChannel& row = channels[channel];
    if (row.supported == 0.0) {
        return {QStringLiteral("Not supported"), kRed};
    }
    if (row.checked == 0.0) {
        return {QStringLiteral("Not checked"), kWhite};
    }
    if (readings.unreadable[channel]) {
        return {QString::fromLatin1(kUnreadableText), kYellow};
    }
    switch (CategoryOf(channel)) {
    case ChannelCategory::Voltage:
        return {FormatC("%.1f Volt", readings.value[channel]), kYellow};
    case ChannelCategory::Temperature: {
        const double celsius = readings.value[channel];
        // Example: 45.0 gives 45 x 1.8 + 32 = 113, so the text is "45.0C/113.0F".
        return {FormatC("%.1fC/%.1fF", celsius, celsius * 1.8 + 32), kYellow};
    }
    case ChannelCategory::FanSpeed:
    default: {
        // Fan rpm values are stored from 0 at CpuFan, so channel CpuFan + 1 reads fanRpm[1]. The
        // default branch also lands here.
        const int rpm = readings.fanRpm[channel - CpuFan];
        if (rpm == -1) {
            return {QStringLiteral("Not be detected"), kYellow};
        }
        return {FormatC("%d rpm", rpm), kYellow};
    }
    }
}

QString SelectorLabel(SelectorKind kind, int index) {
    switch (kind) {
    case kVoltageSelector:
        return QString::fromLatin1(kVoltageLabels[index % 6]);
    case kTemperatureSelector:
        return QString::fromLatin1(kTemperatureLabels[index % 2]);
    case kFanSelector:
    default:
        return QString::fromLatin1(kFanLabels[index % 2]);
    }
}

int NextSelectorIndex(SelectorKind kind, int index) {
    if (kind == kVoltageSelector) {
        const int next = (index + 1) % 6;
        // From 2 the next index is 3, which becomes 4, so the voltage cycle is 0, 1, 2, 4, 5 and
        // then back to 0.
        return next == 3 ? 4 : next;
    }
    // The temperature and fan selectors alternate between 0 and 1.
    return (index + 1) % 2;
}

QString ComputerNameText() { return QStringLiteral("Computer name: ") + HostName(); }
QString UserNameText() { return QStringLiteral("Current user name: ") + EffectiveUserName(); }

CSelectorButton::CSelectorButton(SelectorKind kind, PageHost* frame, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), frame_(frame) {
    // The button stays hidden until the page's Show.
    hide();
    const int w = frame->FixedCharWidth();
    // The button is 17 characters wide and centred in a 130-pixel column that starts at x 320.
    // With w = 7 it is 119 wide at x 320 + 11/2 = 325.
    setGeometry(320 + (130 - 17 * w) / 2, kSelectorTops[kind], 17 * w, kSelectorHeight);
    setFont(frame->FixedFont());
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(Label());
    // Qt says released when the press ends, by a click or by dragging off
    // the button, which is when the label moves on.
    connect(this, &QAbstractButton::released, this, [this] {
        // QAbstractButton emits released before clicked, so the index has already moved on when
        // Clicked makes the page repaint the value box with the new channel.
        index_ = NextSelectorIndex(kind_, index_);
        setAccessibleName(Label());
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] { emit Clicked(kind_); });
}

void CSelectorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool pressed = isDown();
    const int right = width() - 1;
    const int bottom = height() - 1;
    // While pressed, the face darkens and both bevel colours turn the same grey, which flattens
    // the bevel.
    const QColor face = pressed ? kDarkGreen : kFaceGreen;
    const QColor light = pressed ? kPressedGrey : kWhite;
    const QColor dark = pressed ? kPressedGrey : kShadowGrey;

    painter.setPen(Qt::black);
    painter.setBrush(face);
    // A 1-pixel pen draws from 0 to width - 1 inclusive, so the outline fills the widget exactly.
    painter.drawRect(0, 0, right, bottom);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(light);
    for (int i = 0; i <= 2; ++i) {
        LineWithoutEnd(painter, i, i, right - i, i);
        LineWithoutEnd(painter, i, i, i, bottom - i);
    }
    painter.setPen(dark);
    // The dark edges are drawn after the light ones, so they take the shared corner pixels. The
    // bottom run ends one pixel further right so that it reaches the corner at right - i.
    for (int i = 0; i <= 2; ++i) {
        LineWithoutEnd(painter, i, bottom - i, right - i + 1, bottom - i);
        LineWithoutEnd(painter, right - i, i, right - i, bottom - i);
    }

    const QString label = Label();
    const int p = pressed ? 1 : 0;
    const int cw = frame_->FixedCharWidth();
    const int ch = frame_->FixedCharHeight();
    // The label is centred in 17 character cells and moves one pixel right and down while pressed.
    // Example: "+5V" with cw = 7 gives (14 x 7) / 2 = 49.
    const int x = ((17 - static_cast<int>(label.size())) * cw) / 2 + p;
    const int y = (kSelectorHeight - ch) / 2 + p;
    DrawPageText(painter, frame_->FixedFont(), QPoint(x, y), label, kRed);
}

CSummaryPage::CSummaryPage(PageHost* frame) : CMonitorPage(frame) {
    QWidget* client = frame->ClientArea();
    const QFont& font = frame->FixedFont();
    // The names are asked for once: a renamed host shows at the next start.
    computerName_ = CreatePageTextBox(client, QRect(24, 10, 474, 20), font, false);
    computerName_->setObjectName(QStringLiteral("computerName"));
    computerName_->setText(ComputerNameText());
    userName_ = CreatePageTextBox(client, QRect(24, 35, 474, 20), font, false);
    userName_->setObjectName(QStringLiteral("userName"));
    userName_->setText(UserNameText());

    // Each button gets the object name "selector" followed by its control id, and it is stored at
    // the index of its kind, which ShownChannels and Selector rely on.
    for (SelectorKind kind : {kVoltageSelector, kTemperatureSelector, kFanSelector}) {
        auto* button = new CSelectorButton(kind, frame, client);
        button->setObjectName(QStringLiteral("selector%1").arg(kSelectorControlIds[kind]));
        connect(button, &CSelectorButton::Clicked, this, &CSummaryPage::OnSelectorClicked);
        selectors_[kind] = button;
    }

    // The scene is only built when the context reports a 3D engine, and it stays hidden until
    // Show.
    if (frame->Context().engine3D) {
        auto* scene = new CSummaryScene(client);
        scene->setGeometry(kSummarySceneRect);
        scene->hide();
        scene_ = scene;
        // A display that offers OpenGL but cannot make a working context
        // leaves the page without its scene, and the picture behind shows.
        connect(scene, &CSceneView::EngineMissing, this, [this] {
            // The null check makes a repeated signal harmless. deleteLater is used because this
            // runs inside the scene's own signal.
            if (scene_) {
                scene_->hide();
                scene_->deleteLater();
                scene_ = nullptr;
            }
            frame_->InvalidateClient(kSummarySceneRect);
        });
    }
}

// scene_ is a QPointer, so a scene already removed after EngineMissing reads as null here and is
// not deleted twice.
CSummaryPage::~CSummaryPage() {
    delete computerName_;
    delete userName_;
    for (CSelectorButton* button : selectors_) {
        delete button;
    }
    delete scene_.data();
}

CSummaryScene* CSummaryPage::Scene() const { return static_cast<CSummaryScene*>(scene_.data()); }

std::array<int, 3> CSummaryPage::ShownChannels() const {
    // The voltage index is used as a channel number directly, while the temperature and fan
    // indexes are offsets from CpuTemp and CpuFan.
    return {selectors_[kVoltageSelector]->Index(),
            CpuTemp + selectors_[kTemperatureSelector]->Index(),
            CpuFan + selectors_[kFanSelector]->Index()};
}

void CSummaryPage::Show() {
    computerName_->show();
    userName_->show();
    for (CSelectorButton* button : selectors_) {
        button->show();
    }
    if (scene_) {
        scene_->show();
    }
    // The value box is redrawn on showing, so it reflects the readings as they are now.
    Poll();
}

void CSummaryPage::Hide() {
    computerName_->hide();
    userName_->hide();
    for (CSelectorButton* button : selectors_) {
        button->hide();
    }
    if (scene_) {
        scene_->hide();
    }
}

// No sensor is read here; this only marks the value box for repainting from the current context.
void CSummaryPage::Poll() { frame_->InvalidateClient(kValueBox); }

void CSummaryPage::OnSelectorClicked(SelectorKind /*kind*/) { Poll(); }

void CSummaryPage::PaintOnFrame(QPainter& painter) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDarkGreen);
    painter.drawRect(kValueBox);
    painter.restore();

    const QFont& font = frame_->FixedFont();
    const int cw = frame_->FixedCharWidth();
    const int ch = frame_->FixedCharHeight();
    const MonitorContext& context = frame_->Context();
    const std::array<int, 3> channels = ShownChannels();
    // The values are drawn over a freshly filled box, so a shorter text leaves no trace of the
    // longer one before it.
    for (int line = 0; line < 3; ++line) {
        const ValueLine value =
            SummaryValueLine(context.channels, context.readings, channels[line]);
        const int n = static_cast<int>(value.text.size());
        // Each line is centred across the 122-pixel box and vertically within its 17-pixel row.
        // Example: 10 characters with cw = 7 start at 330 + (122 - 70) / 2 = 356.
        const QPoint at(kValueBox.left() + (kValueBox.width() - n * cw) / 2,
                        kValueLineTops[line] + (17 - ch) / 2);
        DrawPageText(painter, font, at, value.text, value.colour);
    }
}

}  // namespace corvane
