#include "power_off.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

namespace corvane {

LogindPowerOff::LogindPowerOff(int timeoutMs) : timeoutMs_(timeoutMs) {}

LogindPowerOff::LogindPowerOff(const QDBusConnection& bus, int timeoutMs)
    : bus_(std::make_unique<QDBusConnection>(bus)), timeoutMs_(timeoutMs) {}

LogindPowerOff::~LogindPowerOff() = default;

bool LogindPowerOff::PowerOff(QString* error) {
    // The system bus is only reached when the user has said YES.
    QDBusConnection bus = bus_ ? *bus_ : QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        QString reason = bus.lastError().message();
        *error = QStringLiteral("the system bus cannot be reached") +
                 (reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason));
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    call << false;  // not interactive: no authentication dialog
    QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs_);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return true;
    }
    if (reply.type() == QDBusMessage::ErrorMessage) {
        QString message = reply.errorMessage();
        *error = message.isEmpty() ? reply.errorName() : message;
    } else {
        *error = QStringLiteral("logind gave no answer");
    }
    if (error->isEmpty()) {
        *error = QStringLiteral("logind refused the request");
    }
    return false;
}

}  // namespace corvane
