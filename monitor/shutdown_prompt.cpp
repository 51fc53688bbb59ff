#include "shutdown_prompt.h"

#include "trace.h"
#include "res/resource_paths.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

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
constexpr int kBottomIconsY = 37;
constexpr int kBottomIconsX[9] = {41, 60, 79, 98, 117, 136, 156, 175, 194};
// Icon 182 is shown at its own size, whatever the room left for it.
constexpr int kIconSize = 32;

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
    // YES is the default button and the offer forces applications closed:
    // a Return typed into the user's own window must not answer it.  So the
    // prompt appears on top without taking the keyboard; once the user
    // clicks into it, Return and Escape work as usual.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(false);
    setObjectName(QStringLiteral("ShutdownPrompt"));
    // A title bar without text; an empty title would be replaced by the
    // program's name.
    setWindowTitle(QStringLiteral(" "));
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
    yes_->setDefault(true);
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

    warningIcon_ = QPixmap(res::IconPath(182));
    if (!warningIcon_.isNull() && warningIcon_.width() != kIconSize) {
        warningIcon_ = warningIcon_.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation);
    }

    setFixedSize(UnitsX(kDialogWidth), UnitsY(kDialogHeight));
    move(0, 0);

    const char* message = ShutdownPromptText(channel);
    text_->setText(QString::fromLatin1(message ? message : ""));
    yes_->setFocus();
    TraceLine("ShutdownPrompt channel=%d <%s>", channel, message ? message : "");
}

QString ShutdownPrompt::Text() const { return text_->text(); }

int ShutdownPrompt::UnitsX(int units) const { return units * baseX_ / 4; }

int ShutdownPrompt::UnitsY(int units) const { return units * baseY_ / 8; }

void ShutdownPrompt::accept() {
    TraceLine("ShutdownPrompt YES");
    emit AnsweredYes();
}

void ShutdownPrompt::reject() {
    // The owner closes the window; the dialog stays as it is until then.
    TraceLine("ShutdownPrompt NO");
    emit AnsweredNo();
}

void ShutdownPrompt::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (warningIcon_.isNull()) {
        return;
    }
    QPainter painter(this);
    for (int x : kTopIconsX) {
        painter.drawPixmap(UnitsX(x), UnitsY(kTopIconsY), warningIcon_);
    }
    for (int x : kBottomIconsX) {
        painter.drawPixmap(UnitsX(x), UnitsY(kBottomIconsY), warningIcon_);
    }
}

}  // namespace corvane
