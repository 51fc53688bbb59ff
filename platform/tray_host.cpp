/*
 * Decides whether a tray icon would show: on X11 it trusts Qt's own tray check, elsewhere it asks
 * the session bus whether the StatusNotifier watcher has a host registered.
 */
#include "platform/tray_host.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QGuiApplication>
#include <QSystemTrayIcon>

namespace corvane {

bool StatusNotifierHostRegistered() {
    static const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    // Without a bus connection or a watcher on it, no host can be registered, so the property read
    // is skipped.
    if (!names || !names->isServiceRegistered(kWatcher).value()) {
        return false;
    }
    QDBusInterface watcher(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher, bus);
    return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

bool TrayHostAvailable() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        return QSystemTrayIcon::isSystemTrayAvailable();
    }
    return StatusNotifierHostRegistered();
}

}  // namespace corvane
