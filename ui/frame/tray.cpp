#include "ui/frame/tray.h"

#include "monitor/limit_evaluation.h"
#include "ui/controls/skin.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace corvane {

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Corvane"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Dialog units: x by a quarter of the font's average character width,
    // y by an eighth of its height.
    const QFontMetrics metrics(font());
    const double ux = metrics.averageCharWidth() / 4.0;
    const double uy = metrics.height() / 8.0;
    auto du = [ux, uy](int x, int y, int w, int h) {
        return QRect(int(x * ux), int(y * uy), int(w * ux), int(h * uy));
    };
    setFixedSize(du(0, 0, 144, 69).size());

    auto* icon = new QLabel(this);
    const QRect iconRect = du(11, 17, 20, 20);
    icon->setGeometry(iconRect);
    icon->setPixmap(Icon(res::kProgramIcon).pixmap(iconRect.size()));
    auto* text = new QLabel(QStringLiteral("Corvane Version 2.3"), this);
    text->setGeometry(du(34, 15, 98, 8).adjusted(0, 0, 0, 2));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(du(60, 46, 32, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

TrayIcon::TrayIcon(QObject* parent, std::function<bool(FrameCommand)> checked)
    : QObject(parent),
      menu_(new QMenu),
      normal_(Icon(res::kProgramIcon)),
      alternate_(Icon(res::kTrayAlarmIcon)),
      checked_(std::move(checked)) {
    warningAction_ = menu_->addAction(QStringLiteral("Show warning window"));
    warningAction_->setCheckable(true);
    shutdownAction_ = menu_->addAction(QStringLiteral("Show shutdown dialog"));
    shutdownAction_->setCheckable(true);
    menu_->addSeparator();
    QAction* about = menu_->addAction(QStringLiteral("About ..."));
    menu_->addSeparator();
    QAction* exit = menu_->addAction(QStringLiteral("Exit"));

    connect(warningAction_, &QAction::triggered, this,
            [this] { emit Command(FrameCommand::ToggleWarningLines); });
    connect(shutdownAction_, &QAction::triggered, this,
            [this] { emit Command(FrameCommand::ToggleShutdownPrompt); });
    connect(about, &QAction::triggered, this, [this] { emit Command(FrameCommand::About); });
    connect(exit, &QAction::triggered, this, [this] { emit Command(FrameCommand::Exit); });
    connect(menu_, &QMenu::aboutToShow, this, &TrayIcon::UpdateChecks);

    tray_.setIcon(normal_);
    tray_.setToolTip(QStringLiteral("Corvane"));
    tray_.setContextMenu(menu_);
    // A double-click arrives as Trigger then DoubleClick; only the latter acts.
    connect(&tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::DoubleClick) {
                    emit DoubleClicked();
                }
            });
}

TrayIcon::~TrayIcon() {
    tray_.hide();
    delete menu_;
}

void TrayIcon::Add() { tray_.show(); }

void TrayIcon::Remove() { tray_.hide(); }

void TrayIcon::SetTrayIcon(int iconId) {
    if (iconId == iconId_) {
        return;
    }
    iconId_ = iconId;
    tray_.setIcon(iconId == kTrayIconAlternate ? alternate_ : normal_);
}

void TrayIcon::UpdateChecks() {
    warningAction_->setChecked(checked_(FrameCommand::ToggleWarningLines));
    shutdownAction_->setChecked(checked_(FrameCommand::ToggleShutdownPrompt));
}

}  // namespace corvane
