#include "ui/frame/tray.h"

#include "monitor/limit_evaluation.h"
#include "platform/tray_host.h"
#include "ui/controls/skin.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace corvane {

namespace {

// How long a StatusNotifier host has to register after its watcher.
constexpr int kHostChecks = 40;
constexpr int kHostCheckMs = 250;

}  // namespace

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
}

TrayIcon::~TrayIcon() {
    // The icon goes before the menu it shows.
    tray_.reset();
    delete menu_;
}

void TrayIcon::Add() {
    added_ = true;
    // On X11 Qt docks an icon made without a tray host as soon as one
    // appears.  Elsewhere it has only StatusNotifier hosts, and an icon made
    // before one is there never shows (and warns about the X11 tray it
    // looks for instead): wait for a host's watcher.
    if (tray_ || QGuiApplication::platformName() == QLatin1String("xcb") ||
        StatusNotifierHostRegistered()) {
        Show();
        return;
    }
    if (!hostWatcher_) {
        hostWatcher_ = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                               QDBusConnection::sessionBus(),
                                               QDBusServiceWatcher::WatchForRegistration, this);
        connect(hostWatcher_, &QDBusServiceWatcher::serviceRegistered, this,
                [this] { WaitForHost(kHostChecks); });
    }
}

void TrayIcon::WaitForHost(int checksLeft) {
    // The watcher comes first; the host registers with it a moment later.
    if (!added_ || tray_) {
        return;
    }
    if (StatusNotifierHostRegistered()) {
        Show();
    } else if (checksLeft > 1) {
        QTimer::singleShot(kHostCheckMs, this, [this, checksLeft] { WaitForHost(checksLeft - 1); });
    }
}

void TrayIcon::Show() {
    if (!tray_) {
        tray_ = std::make_unique<QSystemTrayIcon>();
        tray_->setIcon(iconId_ == kTrayIconAlternate ? alternate_ : normal_);
        tray_->setToolTip(QStringLiteral("Corvane"));
        tray_->setContextMenu(menu_);
        // A StatusNotifier host (KDE, Xfce, waybar, GNOME's AppIndicator)
        // sends one Activate for a click, reported as Trigger, and some send
        // two for a double-click; an XEmbed tray reports a double-click as
        // Trigger then DoubleClick.  Opening the window again does nothing
        // more, so each of them opens it and none closes it.
        connect(tray_.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason why) {
                    if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) {
                        emit OpenRequested();
                    }
                });
    }
    tray_->show();
}

void TrayIcon::Remove() {
    added_ = false;
    if (tray_) {
        tray_->hide();
    }
}

void TrayIcon::SetTrayIcon(int iconId) {
    if (iconId == iconId_) {
        return;
    }
    iconId_ = iconId;
    if (tray_) {
        tray_->setIcon(iconId == kTrayIconAlternate ? alternate_ : normal_);
    }
}

void TrayIcon::UpdateChecks() {
    warningAction_->setChecked(checked_(FrameCommand::ToggleWarningLines));
    shutdownAction_->setChecked(checked_(FrameCommand::ToggleShutdownPrompt));
}

}  // namespace corvane
