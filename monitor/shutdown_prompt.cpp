#include "monitor/shutdown_prompt.h"

#include "platform/trace.h"
#include "res/resource_paths.h"

#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace corvane {

namespace {

constexpr const char* kPromptTexts[8] = {
    "+12V Voltage out of boundary,shutdown machine?",
    "-12V Voltage out of boundary,shutdown machine?",
    "+5V Voltage out of boundary,shutdown machine?",
    "-5V Voltage out of boundary,shutdown machine?",
    "+3.3V Voltage out of boundary,shutdown machine?",
    "VCore Voltage out of boundary,shutdown machine?",
    "CPU Temperature is too high,shutdown machine?",
    "System Temperature is too high,shutdown machine?",
};

// Dialog-unit layout.
constexpr int kDialogWidth = 252;
constexpr int kDialogHeight = 57;
constexpr QRect kYesRect(7, 39, 34, 14);
constexpr QRect kNoRect(211, 39, 34, 14);
constexpr QRect kTextRect(7, 19, 238, 16);
constexpr int kTopIconsY = 1;
constexpr int kTopIconsX[12] = {8, 28, 47, 67, 87, 107, 127, 147, 168, 188, 208, 228};
constexpr int kBottomIconCount = 9;
constexpr int kIconCell = 16;
// Icon 182 is shown at most at its own size, and never larger than its cell.
constexpr int kIconSize = 32;
// Room left between the buttons and the icons beside them.
constexpr int kIconMargin = 3;

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {32, 22, 16}) {
        const QString path = res::IconPath(res::kProgramIcon, size);
        if (QFile::exists(path)) {
            icon.addFile(path);
        }
    }
    return icon;
}

QFont PromptFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    return font;
}

}  // namespace

const char* ShutdownPromptText(int channel) {
    return channel >= 0 && channel < 8 ? kPromptTexts[channel] : nullptr;
}

ShutdownPrompt::ShutdownPrompt(int channel)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      channel_(channel) {
    // YES forces applications closed and switches the machine off: no key
    // typed for another window may answer it.  The prompt appears on top
    // without taking the keyboard where the window system lets it decline
    // (X11); where the compositor gives it the keyboard anyway, no button is
    // a default, the focus starts on NO, and Return, Enter and Space answer
    // only the button the user moved the focus to.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(false);
    setObjectName(QStringLiteral("ShutdownPrompt"));
    // It may appear while the main window is hidden in the tray: the title
    // and icon say which program offers to switch the machine off.
    setWindowTitle(QString::fromLatin1(kShutdownPromptTitle));
    setWindowIcon(ProgramIcon());
    setFont(PromptFont());
    const QFontMetrics metrics(font());
    baseX_ = metrics.averageCharWidth();
    baseY_ = metrics.height();

    auto place = [this](QWidget* widget, const QRect& units) {
        widget->setGeometry(UnitsX(units.x()), UnitsY(units.y()), UnitsX(units.width()),
                            UnitsY(units.height()));
    };
    yes_ = new QPushButton(QStringLiteral("YES"), this);
    place(yes_, kYesRect);
    // A dialog makes its first auto-default button the default when none is
    // set, and an auto-default button takes Return on focus: neither may
    // ever be YES.
    yes_->setAutoDefault(false);
    no_ = new QPushButton(QStringLiteral("NO"), this);
    place(no_, kNoRect);
    no_->setAutoDefault(false);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("Text%1").arg(kPromptTextId));
    text_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text_->setWordWrap(true);
    place(text_, kTextRect);
    connect(yes_, &QPushButton::clicked, this, &ShutdownPrompt::accept);
    connect(no_, &QPushButton::clicked, this, &ShutdownPrompt::reject);

    warningIcon_ = QPixmap(res::IconPath(res::kShutdownWarningIcon));

    setFixedSize(UnitsX(kDialogWidth), UnitsY(kDialogHeight));
    move(0, 0);

    const char* message = ShutdownPromptText(channel);
    text_->setText(QString::fromLatin1(message ? message : ""));
    no_->setFocus();
    TraceLine("ShutdownPrompt channel=%d <%s>", channel, message ? message : "");
}

QString ShutdownPrompt::Text() const { return text_->text(); }

int ShutdownPrompt::UnitsX(int units) const { return units * baseX_ / 4; }

int ShutdownPrompt::UnitsY(int units) const { return units * baseY_ / 8; }

std::vector<QRect> ShutdownPrompt::IconRects() const {
    std::vector<QRect> rects;
    const int cellWidth = UnitsX(kIconCell);
    const int cellHeight = UnitsY(kIconCell);
    const int size = std::min({kIconSize, cellWidth, cellHeight});
    for (int x : kTopIconsX) {
        rects.emplace_back(UnitsX(x) + (cellWidth - size) / 2,
                           UnitsY(kTopIconsY) + (cellHeight - size) / 2, size, size);
    }
    // The row between the buttons is spread evenly over the room the buttons
    // leave, less a margin on each side; its cells would touch the buttons.
    const QRect yes = yes_->geometry();
    const QRect no = no_->geometry();
    const int left = yes.x() + yes.width() + UnitsX(kIconMargin);
    const int right = no.x() - UnitsX(kIconMargin);
    const int room = right - left;
    const int bottomSize = std::max(0, std::min(size, room / kBottomIconCount - 2));
    const int y = yes.center().y() - bottomSize / 2;
    for (int i = 0; i < kBottomIconCount; ++i) {
        rects.emplace_back(left + i * (room - bottomSize) / (kBottomIconCount - 1), y, bottomSize,
                           bottomSize);
    }
    return rects;
}

void ShutdownPrompt::accept() {
    TraceLine("ShutdownPrompt YES");
    emit AnsweredYes();
}

void ShutdownPrompt::reject() {
    // The owner closes the window; the dialog stays as it is until then.
    TraceLine("ShutdownPrompt NO");
    emit AnsweredNo();
}

void ShutdownPrompt::keyPressEvent(QKeyEvent* event) {
    // Reached by the keys the focused button left alone.  Return and Enter
    // (also with a modifier, also on the keypad) press the button that has
    // the focus, never a default one.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* focused = focusWidget();
        if (focused == yes_ || focused == no_) {
            static_cast<QPushButton*>(focused)->click();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShutdownPrompt::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (warningIcon_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRect& rect : IconRects()) {
        painter.drawPixmap(rect, warningIcon_);
    }
}

}  // namespace corvane
