// tray.h - the tray icon with its menu, and the About box.
#ifndef CORVANE_UI_FRAME_TRAY_H
#define CORVANE_UI_FRAME_TRAY_H

#include "monitor/limit_evaluation.h"
#include "monitor/monitor_cycle.h"
#include "ui/frame/frame_command.h"

#include <QDialog>
#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class QAction;
class QDBusServiceWatcher;
class QMenu;

namespace corvane {

class CAboutDialog final : public QDialog {
public:
    explicit CAboutDialog(QWidget* parent);
};

class TrayIcon final : public QObject, public TrayIconSink {
    Q_OBJECT
public:
    // `checks` gives the two menu toggles' states when the menu opens.
    TrayIcon(QObject* parent, std::function<bool(FrameCommand toggle)> checked);
    ~TrayIcon() override;

    // Shows the icon, now or, where it could not dock yet, once a tray host
    // appears.
    void Add();
    void Remove();
    void SetTrayIcon(int iconId) override;
    int CurrentIconId() const { return iconId_; }

signals:
    void Command(FrameCommand command);
    // The user activated the icon: a click on a StatusNotifier host, a
    // click or double-click on an XEmbed tray.
    void OpenRequested();

private:
    void UpdateChecks();
    void Show();
    void WaitForHost(int checksLeft);

    std::unique_ptr<QSystemTrayIcon> tray_;  // made once it can dock
    QDBusServiceWatcher* hostWatcher_ = nullptr;
    bool added_ = false;
    QMenu* menu_;
    QAction* warningAction_;
    QAction* shutdownAction_;
    QIcon normal_;
    QIcon alternate_;
    int iconId_ = kTrayIconNormal;
    std::function<bool(FrameCommand)> checked_;
};

}  // namespace corvane

#endif  // CORVANE_UI_FRAME_TRAY_H
