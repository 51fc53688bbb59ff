/*
 * Asks logind over D-Bus to power the machine off and answers through a callback instead of
 * blocking. RequestPowerOff uses the bus given at construction or else the system bus. It sends a
 * non-interactive PowerOff call with the configured timeout and hands the outcome to the Answer
 * when the pending call finishes. ReasonOf turns a D-Bus error into the text of a failed answer.
 * Watchers are children of pending_, so destroying the object also deletes any watcher still
 * waiting.
 */
#include "platform/power_off.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>

namespace corvane {

namespace {

// Every kind of timeout and a missing reply share one text; otherwise the error's message is used,
// then its name, then a generic refusal.
QString ReasonOf(const QDBusError& error) {
    if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
        error.type() == QDBusError::TimedOut) {
        return QStringLiteral("logind gave no answer");
    }
    if (!error.message().isEmpty()) {
        return error.message();
    }
    if (!error.name().isEmpty()) {
        return error.name();
    }
    return QStringLiteral("logind refused the request");
}

}  // namespace

LogindPowerOff::LogindPowerOff(int timeoutMs)
    : timeoutMs_(timeoutMs), pending_(std::make_unique<QObject>()) {}

LogindPowerOff::LogindPowerOff(const QDBusConnection& bus, int timeoutMs)
    : bus_(std::make_unique<QDBusConnection>(bus)),
      timeoutMs_(timeoutMs),
      pending_(std::make_unique<QObject>()) {}

LogindPowerOff::~LogindPowerOff() = default;

void LogindPowerOff::RequestPowerOff(Answer answer) {
    // The system bus is only reached when the user has said YES.
    QDBusConnection bus = bus_ ? *bus_ : QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        QString reason = bus.lastError().message();
        answer(false, QStringLiteral("the system bus cannot be reached") +
                          (reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    call << false;  // not interactive: no authentication dialog
    // asyncCall returns at once; the watcher lives under pending_ until the reply or the timeout
    // arrives.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs_), pending_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answer = std::move(answer)](QDBusPendingCallWatcher* finished) {
                         // deleteLater rather than delete, because the watcher is still emitting
                         // finished.
                         finished->deleteLater();
                         // PowerOff returns no values, so only success or error is read from the
                         // reply.
                         const QDBusPendingReply<> reply = *finished;
                         if (reply.isError()) {
                             answer(false, ReasonOf(reply.error()));
                         } else {
                             answer(true, QString());
                         }
                     });
}

}  // namespace corvane
